#include "player/skin/SkinSlider.h"

#include <QPainter>
#include <algorithm>

#include "player/skin/Skin.h"

namespace {

constexpr int kGrooveInset = 4;
constexpr int kPlayedHeight = 2;
constexpr QColor kPlayedColour(0, 0, 128);

}  // namespace

void CSkinSlider::SetImages(const CSkin& skin, QPoint thumb, QPoint track) {
    m_pSkin = &skin;
    m_thumbImage = thumb;
    m_trackImage = track;
}

void CSkinSlider::SetTrackPainter(TrackPainter painter) {
    m_trackPainter = std::move(painter);
    Redraw();
}

void CSkinSlider::SetRange(int minimum, int maximum) {
    m_nMin = minimum;
    m_nMax = std::max(minimum, maximum);
}

void CSkinSlider::SetPos(int value) {
    m_nValue = std::clamp(value, m_nMin, m_nMax);
    if (m_nMin == m_nMax) return;
    const double share = static_cast<double>(m_nValue - m_nMin) / (m_nMax - m_nMin);
    const int thumbX = m_rcBar.left() + static_cast<int>(share * Travel());
    if (std::exchange(m_nThumbX, thumbX) != thumbX) Redraw();
}

void CSkinSlider::OnSize(const QRect& bar) {
    m_rcBar = bar;
    m_nThumbX = bar.left();
    SetPos(m_nValue);
}

SliderHit CSkinSlider::OnLButtonDown(QPoint point) const {
    const SliderHit hit = HitTest(point);
    const bool onThumb =
        point.x() > m_nThumbX && point.x() < m_nThumbX + kThumbSize.width() && point.y() > m_rcBar.top();
    return hit == SliderHit::Bar && onThumb ? SliderHit::Thumb : hit;
}

void CSkinSlider::BeginDrag() {
    m_bDragging = IsVisible();
}

void CSkinSlider::OnMouseMove(QPoint point) {
    if (!m_bDragging) return;
    MoveThumbTo(point.x());
    m_notify(SliderAction::Drag, m_nValue);
}

void CSkinSlider::OnLButtonUp(QPoint point) {
    if (!std::exchange(m_bDragging, false)) {
        if (HitTest(point) == SliderHit::Outside) return;
        MoveThumbTo(point.x());
    }
    m_notify(SliderAction::Release, m_nValue);
}

void CSkinSlider::MoveThumbTo(int mouseX) {
    if (Travel() <= 0) return;
    const int offset = std::clamp(mouseX - kThumbSize.width() / 2 - m_rcBar.left(), 0, Travel());
    m_nThumbX = m_rcBar.left() + offset;
    m_nValue = m_nMin + static_cast<int>(static_cast<double>(offset) / Travel() * (m_nMax - m_nMin));
    Redraw();
}

void CSkinSlider::Paint(QPainter& painter) const {
    if (!IsVisible() || !m_pSkin) return;
    PaintTrack(painter);
    DrawThumb(painter);
}

void CSkinSlider::PaintTrack(QPainter& painter) const {
    const QRect groove = m_rcBar.adjusted(0, kGrooveInset, 0, -kGrooveInset);
    m_pSkin->Draw(painter, m_rcBar, {m_trackImage, kThumbSize});
    painter.fillRect(groove.left(), groove.top(), m_nThumbX - groove.left(), kPlayedHeight, kPlayedColour);
    if (m_trackPainter) m_trackPainter(painter, groove);
}

void CSkinSlider::DrawThumb(QPainter& painter) const {
    m_pSkin->Draw(painter, {QPoint(m_nThumbX, m_rcBar.top()), kThumbSize}, {m_thumbImage, kThumbSize});
}
