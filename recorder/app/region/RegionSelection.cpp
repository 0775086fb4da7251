#include "recorder/app/region/RegionSelection.h"

#include "shared/widgets/DevicePixels.h"

namespace {

constexpr int kSmallestWindow = 64;
constexpr int kSmallestDrag = 32;

/// Widens a span to `length`, towards its end unless the screen ends there.
void GrowSpan(int& first, int& end, int length, int screenFirst, int screenEnd) {
    if (end - first >= length) return;
    end = std::min(first + length, screenEnd);
    first = std::max(end - length, screenFirst);
}

/// The settings take no region smaller than a window may be, so a smaller drag gets the smallest ring
/// that they take, where it was dragged.
Rect GrownToTheSmallest(Rect rect) {
    const Rect screen = DeviceScreenBounds();
    GrowSpan(rect.left, rect.right, kSmallestWindow, screen.left, screen.right);
    GrowSpan(rect.top, rect.bottom, kSmallestWindow, screen.top, screen.bottom);
    return rect;
}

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
    const int smallest = mode == PickMode::Window ? kSmallestWindow : kSmallestDrag;
    if (rect.Width() < smallest || rect.Height() < smallest) {
        SetRegion(rect);
        emit PickedTooSmall();
        return;
    }
    SetRegion(GrownToTheSmallest(rect));
    m_wndRegion.show();
    m_wndRegion.raise();
}

void CRegionSelection::OnPickCancelled() {
    m_wndRegion.setVisible(m_hadRing);
    emit Changed(m_rcRegion);
}
