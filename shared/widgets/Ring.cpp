#include "shared/widgets/Ring.h"

namespace {

constexpr int kDashLength = 8;
constexpr int kDashPeriod = 12;
constexpr int kDashThickness = 4;

QRegion Band(QSize size, int thickness) {
    const QRect outer({}, size);
    return QRegion(outer) - outer.adjusted(thickness, thickness, -thickness, -thickness);
}

QRegion Dashes(QSize size) {
    QRegion columns;
    for (int x = 0; x < size.width(); x += kDashPeriod) columns += QRect(x, 0, kDashLength, size.height());
    QRegion rows;
    for (int y = 0; y < size.height(); y += kDashPeriod) rows += QRect(0, y, size.width(), kDashLength);
    const QRect whole({}, size);
    return (columns - whole.adjusted(0, kDashThickness, 0, -kDashThickness)) +
           (rows - whole.adjusted(kDashThickness, 0, -kDashThickness, 0));
}

bool IsOnMiddleHandle(int position, int length) {
    return position >= length / 2 - Ring::kThickness && position <= length / 2;
}

}  // namespace

QRegion Ring::Outline() const {
    return style == RingStyle::Recorder ? Band(size, kThickness) : Dashes(size);
}

std::array<QRect, 8> Ring::Handles() const {
    const auto handle = [](int x, int y) { return QRect(x, y, kThickness, kThickness); };
    const int right = size.width() - kThickness;
    const int bottom = size.height() - kThickness;
    const int middleX = size.width() / 2 - kThickness;
    const int middleY = size.height() / 2 - kThickness;
    return {handle(0, 0),       handle(right, 0),        handle(right, bottom), handle(0, bottom),
            handle(middleX, 0), handle(middleX, bottom), handle(0, middleY),    handle(right, middleY)};
}

Qt::Edges Ring::HitTest(QPoint point) const {
    Qt::Edges sides;
    if (point.x() < kThickness) sides = Qt::LeftEdge;
    if (point.x() >= size.width() - kThickness) sides = Qt::RightEdge;
    Qt::Edges ends;
    if (point.y() < kThickness) ends = Qt::TopEdge;
    if (point.y() >= size.height() - kThickness) ends = Qt::BottomEdge;

    const bool onHandle = (sides && ends) || (sides && IsOnMiddleHandle(point.y(), size.height())) ||
                          (ends && IsOnMiddleHandle(point.x(), size.width()));
    return style == RingStyle::Player || onHandle ? sides | ends : kAllEdges;
}
