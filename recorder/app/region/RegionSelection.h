#pragma once

#include <QTimer>
#include <functional>

#include "recorder/app/region/RegionPicker.h"
#include "shared/widgets/RegionWnd.h"

/// Where only the desktop's own chooser can tell which window is meant, as on Wayland: `choose` asks it and
/// makes that window what a recording of the full screen takes; `forget` goes back to the screen.
struct DesktopWindowChooser {
    std::function<bool()> choose;
    std::function<void()> forget;
};

/// The part of the screen that is to be recorded, and the ring that marks it. The ring is on show
/// whenever there is a region, except while picking, so what it shows is what a recording takes.
class CRegionSelection : public QObject {
    Q_OBJECT

public:
    explicit CRegionSelection(CWindowFinder& windows, DesktopWindowChooser desktopWindows = {});
    /// Before its windows go, which the event filter would see.
    ~CRegionSelection() override;

    /// In device pixels. An empty region means the full screen.
    const Rect& Region() const { return m_rcRegion; }
    /// The ring follows, or goes when the region is empty. An empty one keeps a window that the desktop's
    /// chooser gave.
    void SetRegion(const Rect& region);
    /// Also in place of a window that the desktop's chooser gave.
    void UseFullScreen();
    void BeginPick(PickMode mode);
    /// Takes the region as the recording has fitted it, and fixes the ring around it.
    void FixForRecording(const Rect& fitted);
    /// The ring can be moved and resized again.
    void ReleaseFromRecording();

signals:
    /// The region, or while picking what it would be if the pick ended now.
    void Changed(const Rect& region);
    void PickedTooSmall();

protected:
    /// Watches the recorder's own windows come, go and move.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnPicked(const Rect& rect, PickMode mode);
    void OnPickCancelled();
    void ChooseDesktopWindow();
    void ForgetDesktopWindow();
    void ShowRing();
    void GiveWayToOurWindows();

    Rect m_rcRegion;
    DesktopWindowChooser m_desktopWindows;
    /// A window that the desktop's chooser gave is recorded in place of the screen.
    bool m_hasDesktopWindow = false;
    CRegionWnd m_wndRegion{RingStyle::Recorder};
    CRegionPicker m_picker;
    bool m_hadRing = false;
    /// Gathers the many moves of a window that is being dragged into one update of the ring.
    QTimer m_ourWindowsMoved;
};
