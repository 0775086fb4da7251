/*
 * Draws freehand lines into the overlay's picture, one short segment for each mouse move, from the
 * point that the press or the previous move left in m_ptLast.
 */
#include "recorder/app/pen/PenCanvas.h"

#include <QMouseEvent>
#include <QPainter>

#include "recorder/res/Icons.h"

namespace {

constexpr int kLineWidth = 2;

}  // namespace

CPenCanvas::CPenCanvas() {
    setCursor(LoadPenCursor());
}

void CPenCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_ptLast = event->position();
}

void CPenCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (!event->buttons().testFlag(Qt::LeftButton) || !isVisible()) return;
    const QPointF from = std::exchange(m_ptLast, event->position());
    // No smoothing: one pure colour is what the screen codecs pack best.
    QPainter painter(&Picture());
    painter.setPen(QPen(m_crPen, kLineWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(from, m_ptLast);
    // The line may run left or up, so the rectangle is normalized first. From (10,5) to (4,9) it
    // becomes 6 by 4 at (4,5), and with the margin for the pen's width 10 by 8 at (2,3).
    update(QRectF(from, m_ptLast).normalized().toAlignedRect() + (QMargins() + kLineWidth));
}
