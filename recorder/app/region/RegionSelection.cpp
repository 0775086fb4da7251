#include "recorder/app/region/RegionSelection.h"

namespace {

constexpr int kSmallestWindow = 64;
constexpr int kSmallestDrag = 32;

}  // namespace

CRegionSelection::CRegionSelection(CWindowFinder& windows) : m_picker(windows) {
    connect(&m_wndRegion, &CRegionWnd::Dragged, this, &CRegionSelection::SetRegion);
    connect(&m_picker, &CRegionPicker::CandidateChanged, this, &CRegionSelection::Changed);
    connect(&m_picker, &CRegionPicker::Picked, this, &CRegionSelection::OnPicked);
    connect(&m_picker, &CRegionPicker::Cancelled, this, &CRegionSelection::OnPickCancelled);
}

void CRegionSelection::SetRegion(const Rect& region) {
    m_rcRegion = region;
    if (region.IsEmpty())
        m_wndRegion.hide();
    else
        m_wndRegion.ShowFrame(region);
    emit Changed(region);
}

void CRegionSelection::BeginPick(PickMode mode) {
    m_hadRing = m_wndRegion.isVisible();
    m_wndRegion.hide();
    m_picker.BeginPick(mode);
}

void CRegionSelection::FixForRecording(const Rect& fitted) {
    if (m_rcRegion.IsEmpty()) return;
    SetRegion(fitted);
    m_wndRegion.SetResizable(false);
}

void CRegionSelection::OnPicked(const Rect& rect, PickMode mode) {
    SetRegion(rect);
    const int smallest = mode == PickMode::Window ? kSmallestWindow : kSmallestDrag;
    if (rect.Width() < smallest || rect.Height() < smallest) {
        emit PickedTooSmall();
        return;
    }
    m_wndRegion.show();
    m_wndRegion.raise();
}

void CRegionSelection::OnPickCancelled() {
    m_wndRegion.setVisible(m_hadRing);
    emit Changed(m_rcRegion);
}
