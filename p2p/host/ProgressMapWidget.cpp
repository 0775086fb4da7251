#include "p2p/host/ProgressMapWidget.h"

#include <QPainter>

#include "p2p/cache/ProgressMapCtrl.h"

namespace {

constexpr int kScalePoints = 8;
constexpr int kDivisions = 10;
constexpr int kPercentPerDivision = 100 / kDivisions;

}  // namespace

void PaintProgressMap(const CProgressMapCtrl& map, QPainter& painter, const QRect& area) {
    const auto fill = [&](int left, int right, std::uint32_t colour) {
        painter.fillRect(left, area.top(), right - left, area.height(), QColor(colour));
    };
    map.PaintInto(fill, area.left(), area.left() + area.width());
}

CProgressMapWidget::CProgressMapWidget(CProgressMapCtrl& map) : m_map(map) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_map.SetChangeHandler([this] { update(); });
}

CProgressMapWidget::~CProgressMapWidget() {
    m_map.SetChangeHandler(nullptr);
}

void CProgressMapWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintProgressMap(m_map, painter, rect());
    PaintScale(painter);
}

void CProgressMapWidget::PaintScale(QPainter& painter) const {
    QFont small = font();
    small.setPointSize(kScalePoints);
    painter.setFont(small);
    painter.setPen(Qt::black);
    const QFontMetrics metrics = painter.fontMetrics();

    const int span = width() - 1;
    for (int i = 0; i <= kDivisions; ++i) {
        const int x = i * span / kDivisions;
        const QString label = QString::number(i * kPercentPerDivision);
        const int labelWidth = metrics.horizontalAdvance(label);
        const int left = i == 0 ? 0 : i == kDivisions ? width() - labelWidth : x - labelWidth / 2;
        painter.drawText(left, metrics.ascent(), label);

        const int halfway = x + span / (2 * kDivisions);
        if (i < kDivisions) painter.drawLine(halfway, height() / 2, halfway, height());
    }
}
