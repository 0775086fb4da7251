/*
 * Plays video in an area above a browser widget, on the page's orders. Open creates a graph,
 * renders the address into it and only then shows the area; the other calls act on that graph
 * until Close, which also hides the area.
 */
#include "player/page/VideoSurface.h"

#include <QUrl>
#include <algorithm>

CVideoSurface::CVideoSurface(QWidget* browser, const CVolumeMixer& mixer) : m_area(browser, mixer) {
    connect(&m_area.Graph(), &CGraphPlayer::Failed, this, &CVideoSurface::Failed);
    connect(&m_area.Graph(), &CGraphPlayer::Ended, this, &CVideoSurface::Ended);
}

bool CVideoSurface::Open(const QString& address) {
    Close();
    if (!m_area.Graph().Create() || !Render(address)) {
        Close();
        return false;
    }
    m_area.Graph().SetVideoWindow(m_area);
    m_area.raise();
    m_area.show();
    return true;
}

bool CVideoSurface::Render(const QString& address) {
    // A path must equal the file set through AllowFile; with none set nothing matches, since the
    // address starts with a slash. Everything else goes to the stream opener and fails when there
    // is none.
    if (address.startsWith('/')) return address == m_strFile && m_area.Graph().RenderFile(address);
    return m_openStream && m_openStream(QUrl(address), m_area.Graph());
}

void CVideoSurface::Close() {
    m_area.Graph().Close();
    m_area.hide();
}

// The video's window is not clipped by widgets, so a page could otherwise cover the player's controls.
void CVideoSurface::Place(double x, double y, double width, double height) {
    const double density = m_area.devicePixelRatio();
    // At a density of 1.5, 300 screen pixels become 200 widget units.
    const QRectF asked(QPointF(x, y) / density, QSizeF(width, height) / density);
    m_area.setGeometry(asked.intersected(m_area.parentWidget()->rect()).toRect());
}

void CVideoSurface::Play() {
    m_area.Graph().Run();
}

void CVideoSurface::Pause() {
    m_area.Graph().Pause();
}

void CVideoSurface::Mute(bool muted) {
    m_area.Graph().SetVolume(muted ? CGraphPlayer::kSilent : CGraphPlayer::kFullVolume);
}

void CVideoSurface::Seek(double seconds) {
    const std::optional<double> duration = m_area.Graph().GetDuration();
    // A position past the end becomes the end; a negative one, or an unknown duration, changes
    // nothing.
    if (duration && seconds >= 0) m_area.Graph().SetPosition(std::min(seconds, *duration));
}

QJsonObject CVideoSurface::State() {
    const CGraphPlayer& graph = m_area.Graph();
    return {{"playing", graph.IsRunning()},
            {"position", graph.GetPosition().value_or(0)},
            {"duration", graph.GetDuration().value_or(0)}};
}
