#include "player/skin/Skin.h"

#include <QPainter>
#include <QSvgRenderer>
#include <QtMath>

CSkin CSkin::Load(qreal devicePixelRatio) {
    // With a whole factor every picture begins on a pixel, and none picks up its neighbour's edge.
    const int scale = qCeil(devicePixelRatio);
    QSvgRenderer drawing(QStringLiteral(":/player/skin.svg"));
    QPixmap sheet(drawing.defaultSize() * scale);
    sheet.fill(Qt::white);
    {
        QPainter painter(&sheet);
        drawing.render(&painter);
    }
    sheet.setDevicePixelRatio(scale);
    return CSkin(std::move(sheet));
}

void CSkin::Draw(QPainter& painter, const QRect& destination, const QRect& source) const {
    const qreal scale = m_bmpSkin.devicePixelRatio();
    // Smoothing is for screens of a fractional density; a stretched strip has nothing to smooth.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, destination.size() == source.size());
    painter.drawPixmap(destination, m_bmpSkin, QRect(source.topLeft() * scale, source.size() * scale));
}
