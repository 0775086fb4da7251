#pragma once

#include <QJsonObject>
#include <QObject>
#include <functional>

#include "player/graph/VideoArea.h"

/// The video that a page places over itself and drives, through page/host.js. A page cannot choose
/// what is played: it gets the file that the player opened for it, or what the stream opener admits.
class CVideoSurface : public QObject {
    Q_OBJECT

public:
    /// Renders the address into the graph if it names one of the player's own servers.
    using StreamOpener = std::function<bool(const QUrl& address, CGraphPlayer& graph)>;

    CVideoSurface(QWidget* browser, const CVolumeMixer& mixer);

    void SetStreamOpener(StreamOpener opener) { m_openStream = std::move(opener); }
    /// The one local file that the page may play; empty for none.
    void AllowFile(const QString& path) { m_strFile = path; }

    /// `address` is an absolute path or a URL. The video starts paused.
    Q_INVOKABLE bool Open(const QString& address);
    Q_INVOKABLE void Close();
    /// In the screen's pixels, which a zoomed page and its widget agree on, from the page's corner.
    Q_INVOKABLE void Place(double x, double y, double width, double height);
    Q_INVOKABLE void Play();
    Q_INVOKABLE void Pause();
    Q_INVOKABLE void Mute(bool muted);
    Q_INVOKABLE void Seek(double seconds);
    /// {playing, position, duration}, in seconds; what is not known is 0.
    Q_INVOKABLE QJsonObject State();

signals:
    /// An "onText" call in the live stream that plays.
    void TextReceived(const QString& text);
    /// What was opened cannot be played, and has stopped.
    void Failed();
    /// What was opened has played to its end; Play starts it again.
    void Ended();

private:
    bool Render(const QString& address);

    CVideoArea m_area;
    QString m_strFile;
    StreamOpener m_openStream;
};
