#include "player/graph/VideoWindow.h"

#include <QPainter>
#include <cstring>

namespace {

// QImage's own comparison goes pixel by pixel for formats with an unused byte.
bool SamePixels(const QImage& a, const QImage& b) {
    return a.size() == b.size() && a.sizeInBytes() == b.sizeInBytes() &&
           std::memcmp(a.constBits(), b.constBits(), a.sizeInBytes()) == 0;
}

}  // namespace

CVideoWindow::CVideoWindow() {
    setFlags(Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
}

void CVideoWindow::Present(QImage picture) {
    const QImage before = Picture();
    if (picture.isNull() || SamePixels(picture, before)) return;
    if (picture.size() != before.size()) emit PictureSizeChanged(picture.size());
    {
        const std::scoped_lock lock(m_lock);
        m_picture = std::move(picture);
    }
    QMetaObject::invokeMethod(this, qOverload<>(&CVideoWindow::update), Qt::QueuedConnection);
}

QImage CVideoWindow::Picture() const {
    const std::scoped_lock lock(m_lock);
    return m_picture;
}

void CVideoWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const QRect whole(QPoint(), size());
    const QImage picture = Picture();
    if (picture.isNull()) {
        painter.fillRect(whole, Qt::black);
        return;
    }
    // Scaling the image averages all pixels, which keeps small text readable; the painter's would skip some.
    painter.drawImage(
        whole, picture.scaled(size() * devicePixelRatio(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
