#include "shared/widgets/DevicePixels.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace {

// Every monitor is scaled about its own top left corner, which is the same in both kinds of pixel.
Rect DeviceBounds(const QScreen& screen) {
    const QPoint corner = screen.geometry().topLeft();
    const QSize size = screen.size() * screen.devicePixelRatio();
    return Rect{0, 0, size.width(), size.height()}.Moved(corner.x(), corner.y());
}

const QScreen& ScreenShowing(const Rect& device) {
    const Rect centre =
        Rect{0, 0, 1, 1}.Moved((device.left + device.right) / 2, (device.top + device.bottom) / 2);
    for (const QScreen* screen : QGuiApplication::screens())
        if (!DeviceBounds(*screen).Intersected(centre).IsEmpty()) return *screen;
    return *QGuiApplication::primaryScreen();
}

}  // namespace

Point ToDevicePixels(QPointF global) {
    const QScreen* screen = QGuiApplication::screenAt(QPoint(std::floor(global.x()), std::floor(global.y())));
    if (!screen) screen = QGuiApplication::primaryScreen();
    const QPoint corner = screen->geometry().topLeft();
    const QPoint device = corner + ((global - corner) * screen->devicePixelRatio()).toPoint();
    return {device.x(), device.y()};
}

QRect CoveringRect(const Rect& device) {
    const QScreen& screen = ScreenShowing(device);
    const qreal scale = screen.devicePixelRatio();
    const QPointF corner = screen.geometry().topLeft();
    const QRect covering = QRectF(corner + (QPointF(device.left, device.top) - corner) / scale,
                                  QSizeF(device.Width(), device.Height()) / scale)
                               .toAlignedRect();
    // At a fractional scale Qt rounds a window's position and its shape separately.
    const int slack = scale == std::floor(scale) ? 0 : 1;
    return covering.adjusted(-slack, -slack, slack, slack);
}

Rect DeviceScreenBounds() {
    Rect bounds;
    for (const QScreen* screen : QGuiApplication::screens()) bounds = bounds.United(DeviceBounds(*screen));
    return bounds;
}
