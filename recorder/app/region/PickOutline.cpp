/*
 * Shows a rectangle's outline by masking a screen-wide overlay down to a ring and inverting what
 * the overlay paints there.
 */
#include "recorder/app/region/PickOutline.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "shared/widgets/DevicePixels.h"

namespace {

// A line five pixels wide that is centred on the rectangle's edges.
constexpr QMargins kOutside(2, 2, 3, 3);
constexpr QMargins kInside(3, 3, 2, 2);

}  // namespace

void CPickOutline::DrawXorFrame(const Rect& rect) {
    const QPoint origin = QGuiApplication::primaryScreen()->virtualGeometry().topLeft();
    const QRect edges = CoveringRect(rect).translated(-origin);
    // An edge at x = 10 gives a line over pixels 8 to 12. A rectangle at most five pixels wide or
    // high has no inside left and shows as a solid block.
    setMask(QRegion(edges + kOutside) - (edges - kInside));
    if (!isVisible()) Cover();
}

void CPickOutline::paintEvent(QPaintEvent* event) {
    CScreenOverlay::paintEvent(event);
    QPainter painter(this);
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // XOR needs the base class's painting beneath it. Cyan flips green and blue and leaves red:
    // white turns red, black turns cyan.
    painter.fillRect(rect(), Qt::cyan);
}
