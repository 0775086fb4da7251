/*
 * Lets the user pick a rectangle with the mouse through a tiny window that grabs all input.
 * BeginPick clears the last pick and takes the grabs; presses, moves and the release go through
 * Follow, which updates the candidate, its outline and the listeners. EndPick undoes the grabs
 * before the result is announced.
 */
#include "recorder/app/region/RegionPicker.h"

#include <QMouseEvent>

#include "platform/WindowFinder.h"
#include "shared/widgets/DevicePixels.h"
#include "shared/widgets/UnmanagedWindow.h"

namespace {

// Only a window that is shown can hold the mouse, but nobody needs to see it.
constexpr QRect kOffScreen(-10, -10, 1, 1);

// Orders the corners, so a drag in any direction works: (300,200) to (100,250) gives left 100, top
// 200, right 300, bottom 250.
Rect Spanning(Point a, Point b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

CRegionPicker::CRegionPicker(CWindowFinder& windows)
    : QWidget(nullptr, kUnmanagedWindow), m_windows(windows) {
    setWindowTitle("选择区域");
    setGeometry(kOffScreen);
    // Window mode has to follow the pointer before any button is down.
    setMouseTracking(true);
}

void CRegionPicker::BeginPick(PickMode mode) {
    m_nPickMode = mode;
    m_start.reset();
    m_candidate = {};
    show();
    grabMouse(Qt::CrossCursor);
    grabKeyboard();
}

void CRegionPicker::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    m_start = ToDevicePixels(event->globalPosition());
    Follow(*event);
}

void CRegionPicker::mouseMoveEvent(QMouseEvent* event) {
    Follow(*event);
}

void CRegionPicker::mouseReleaseEvent(QMouseEvent* event) {
    // A release whose press came before this pick finds no start and is ignored.
    if (event->button() != Qt::LeftButton || !m_start) return;
    Follow(*event);
    // Comes before the signal because CRegionSelection shows its ring only when the picker is no
    // longer visible.
    EndPick();
    emit Picked(m_candidate, m_nPickMode);
}

void CRegionPicker::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) return;
    EndPick();
    emit Cancelled();
}

void CRegionPicker::Follow(const QMouseEvent& event) {
    const Point cursor = ToDevicePixels(event.globalPosition());
    Rect candidate = m_candidate;
    if (m_nPickMode == PickMode::Window)
        candidate = m_windows.WindowAt(cursor).Intersected(DeviceScreenBounds());
    else if (m_start)
        candidate = Spanning(*m_start, cursor);
    // An unchanged candidate needs no new outline, and an event that arrives after the pick has
    // ended must not bring the outline back.
    if (candidate == m_candidate || !isVisible()) return;

    m_candidate = candidate;
    m_outline.DrawXorFrame(candidate);
    emit CandidateChanged(candidate);
}

void CRegionPicker::EndPick() {
    releaseKeyboard();
    releaseMouse();
    m_outline.hide();
    hide();
}
