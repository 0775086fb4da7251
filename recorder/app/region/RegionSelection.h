#pragma once

#include <QTimer>

#include "recorder/app/region/RegionPicker.h"
#include "shared/widgets/RegionWnd.h"

/// The part of the screen that is to be recorded, and the ring that marks it. The ring is on show
/// whenever there is a region, except while picking, so what it shows is what a recording takes.
class CRegionSelection : public QObject {
    Q_OBJECT

public:
    explicit CRegionSelection(CWindowFinder& windows);
    /// Before its windows go, which the event filter would see.
    ~CRegionSelection() override;

    /// In device pixels. An empty region means the full screen.
    const Rect& Region() const { return m_rcRegion; }
    /// The ring follows, or goes when the region is empty.
    void SetRegion(const Rect& region);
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
    void ShowRing();
    void GiveWayToOurWindows();

    Rect m_rcRegion;
    CRegionWnd m_wndRegion{RingStyle::Recorder};
    CRegionPicker m_picker;
    bool m_hadRing = false;
    /// Gathers the many moves of a window that is being dragged into one update of the ring.
    QTimer m_ourWindowsMoved;
};
