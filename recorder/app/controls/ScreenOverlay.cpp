/*
 * Freezes the desktop into a picture and shows it in a window over all monitors. Cover takes the
 * picture and shows the window, paintEvent only copies the picture, and hideEvent frees its
 * memory.
 */
#include "recorder/app/controls/ScreenOverlay.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include "shared/widgets/UnmanagedWindow.h"

CScreenOverlay::CScreenOverlay(Qt::WindowFlags moreFlags) : QWidget(nullptr, kUnmanagedWindow | moreFlags) {
    // Until the first paint, the screen's own pixels stay where they are.
    setAttribute(Qt::WA_NoSystemBackground);
}

namespace {

/// Set on the UI thread before the first overlay, and used only there.
CScreenOverlay::StillSource& Stills() {
    static CScreenOverlay::StillSource source;
    return source;
}

}  // namespace

void CScreenOverlay::TakeStillsFrom(StillSource source) {
    Stills() = std::move(source);
}

void CScreenOverlay::Cover() {
    setGeometry(QGuiApplication::primaryScreen()->virtualGeometry());
    m_picture = QPixmap(size() * devicePixelRatio());
    m_picture.setDevicePixelRatio(devicePixelRatio());
    // Monitors of different sizes can leave gaps in the bounding rectangle; these stay black.
    m_picture.fill(Qt::black);
    QPainter painter(&m_picture);
    if (Stills()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), size()), Stills()());
    } else {
        // Monitor positions may be negative. With the window at x = -1920, a monitor at 0 is drawn
        // at 1920.
        for (QScreen* monitor : QGuiApplication::screens())
            painter.drawPixmap(monitor->geometry().topLeft() - pos(), monitor->grabWindow());
    }
    painter.end();
    // Shown only now, or the window could end up in its own picture.
    show();
    raise();
}

void CScreenOverlay::paintEvent(QPaintEvent*) {
    QPainter(this).drawPixmap(0, 0, m_picture);
}

void CScreenOverlay::hideEvent(QHideEvent*) {
    m_picture = {};
}
