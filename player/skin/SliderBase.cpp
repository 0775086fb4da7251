#include "player/skin/SliderBase.h"

#include <QWidget>

void CSliderBase::Init(QWidget& owner, Notify notify) {
    m_pOwner = &owner;
    m_notify = std::move(notify);
}

void CSliderBase::Show(bool visible) {
    m_bVisible = visible;
    if (!visible) m_bDragging = false;
}

SliderHit CSliderBase::HitTest(QPoint point) const {
    return m_bVisible && m_rcBar.contains(point) ? SliderHit::Bar : SliderHit::Outside;
}

void CSliderBase::Redraw() {
    if (m_pOwner && m_bVisible) m_pOwner->update(m_rcBar);
}
