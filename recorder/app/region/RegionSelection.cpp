#include "recorder/app/region/RegionSelection.h"

#include <QApplication>
#include <QDialog>
#include <QWindow>
#include <utility>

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

bool IsAboutWindows(QObject* watched, QEvent::Type type) {
    switch (type) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange: {
        const auto* widget = qobject_cast<QWidget*>(watched);
        return widget && widget->isWindow();
    }
    case QEvent::Expose:
        // The window manager's frame is known by the time that a window is first seen.
        return qobject_cast<QWindow*>(watched) != nullptr;
    default:
        return false;
    }
}

}  // namespace

CRegionSelection::CRegionSelection(CWindowFinder& windows, DesktopWindowChooser desktopWindows)
    : m_desktopWindows(std::move(desktopWindows)), m_picker(windows) {
    connect(&m_wndRegion, &CRegionWnd::Dragged, this, &CRegionSelection::SetRegion);
    connect(&m_picker, &CRegionPicker::CandidateChanged, this, &CRegionSelection::Changed);
    connect(&m_picker, &CRegionPicker::Picked, this, &CRegionSelection::OnPicked);
    connect(&m_picker, &CRegionPicker::Cancelled, this, &CRegionSelection::OnPickCancelled);
    // A closed ring shows no region, so the full screen is recorded.
    connect(&m_wndRegion, &CRegionWnd::Dismissed, this, [this] { SetRegion({}); });
    m_ourWindowsMoved.setSingleShot(true);
    connect(&m_ourWindowsMoved, &QTimer::timeout, this, &CRegionSelection::GiveWayToOurWindows);
    qApp->installEventFilter(this);
}

CRegionSelection::~CRegionSelection() {
    qApp->removeEventFilter(this);
}

void CRegionSelection::SetRegion(const Rect& region) {
    if (!region.IsEmpty()) ForgetDesktopWindow();
    m_rcRegion = region;
    if (region.IsEmpty()) {
        m_wndRegion.hide();
    } else {
        m_wndRegion.ShowFrame(region);
        if (!m_picker.isVisible() && !m_wndRegion.isVisible()) ShowRing();
    }
    emit Changed(region);
}

void CRegionSelection::UseFullScreen() {
    ForgetDesktopWindow();
    SetRegion({});
}

void CRegionSelection::BeginPick(PickMode mode) {
    m_hadRing = m_wndRegion.isVisible();
    m_wndRegion.hide();
    if (mode == PickMode::Window && m_desktopWindows.choose) return ChooseDesktopWindow();
    m_picker.BeginPick(mode);
}

// The window is recorded whole, as the full screen is; no ring can be placed around it, as the desktop
// does not say where it lies.
void CRegionSelection::ChooseDesktopWindow() {
    if (!m_desktopWindows.choose()) return OnPickCancelled();
    m_hasDesktopWindow = true;
    m_rcRegion = {};
    emit Changed(m_rcRegion);
}

void CRegionSelection::ForgetDesktopWindow() {
    if (!std::exchange(m_hasDesktopWindow, false)) return;
    m_desktopWindows.forget();
}

void CRegionSelection::FixForRecording(const Rect& fitted) {
    if (m_rcRegion.IsEmpty()) return;
    SetRegion(fitted);
    m_wndRegion.SetResizable(false);
}

void CRegionSelection::ReleaseFromRecording() {
    if (!m_rcRegion.IsEmpty()) m_wndRegion.SetResizable(true);
}

bool CRegionSelection::eventFilter(QObject* watched, QEvent* event) {
    if (IsAboutWindows(watched, event->type()) && !m_ourWindowsMoved.isActive()) m_ourWindowsMoved.start();
    return false;
}

void CRegionSelection::ShowRing() {
    m_wndRegion.show();
    m_wndRegion.raise();
    GiveWayToOurWindows();
}

/// The ring is above every window, so that the user sees what is recorded, but it is not to hide the
/// recorder's own dialogs, boxes and menus, nor catch the clicks meant for them.
void CRegionSelection::GiveWayToOurWindows() {
    QRegion ours;
    for (const QWidget* window : QApplication::topLevelWidgets()) {
        const bool isDialogOrMenu = qobject_cast<const QDialog*>(window) != nullptr ||
                                    window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip;
        if (isDialogOrMenu && window->isVisible() && !window->isMinimized()) ours += window->frameGeometry();
    }
    m_wndRegion.GiveWayTo(ours);
}

void CRegionSelection::OnPicked(const Rect& rect, PickMode mode) {
    ForgetDesktopWindow();
    const int smallest = mode == PickMode::Window ? kSmallestWindow : kSmallestDrag;
    if (rect.Width() < smallest || rect.Height() < smallest) {
        // It stays for the settings to refuse, but no ring shows it.
        m_rcRegion = rect;
        emit Changed(rect);
        emit PickedTooSmall();
        return;
    }
    SetRegion(GrownToTheSmallest(rect));
}

void CRegionSelection::OnPickCancelled() {
    if (m_hadRing) ShowRing();
    emit Changed(m_rcRegion);
}
