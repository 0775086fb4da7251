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

void CScreenOverlay::Cover() {
    setGeometry(QGuiApplication::primaryScreen()->virtualGeometry());
    m_picture = QPixmap(size() * devicePixelRatio());
    m_picture.setDevicePixelRatio(devicePixelRatio());
    m_picture.fill(Qt::black);
    for (QScreen* monitor : QGuiApplication::screens())
        QPainter(&m_picture).drawPixmap(monitor->geometry().topLeft() - pos(), monitor->grabWindow());
    show();
    raise();
}

void CScreenOverlay::paintEvent(QPaintEvent*) {
    QPainter(this).drawPixmap(0, 0, m_picture);
}

void CScreenOverlay::hideEvent(QHideEvent*) {
    m_picture = {};
}
