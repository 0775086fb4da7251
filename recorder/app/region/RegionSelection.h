#pragma once

#include "recorder/app/region/RegionPicker.h"
#include "shared/widgets/RegionWnd.h"

/// The part of the screen that is to be recorded, and the ring that marks it.
class CRegionSelection : public QObject {
    Q_OBJECT

public:
    explicit CRegionSelection(CWindowFinder& windows);

    /// In device pixels. An empty region means the full screen.
    const Rect& Region() const { return m_rcRegion; }
    /// A ring that is on show follows, or goes when the region is empty.
    void SetRegion(const Rect& region);
    void BeginPick(PickMode mode);
    /// Takes the region as the recording has fitted it, and fixes the ring around it.
    void FixForRecording(const Rect& fitted);

signals:
    /// The region, or while picking what it would be if the pick ended now.
    void Changed(const Rect& region);
    void PickedTooSmall();

private:
    void OnPicked(const Rect& rect, PickMode mode);
    void OnPickCancelled();

    Rect m_rcRegion;
    CRegionWnd m_wndRegion{RingStyle::Recorder};
    CRegionPicker m_picker;
    bool m_hadRing = false;
};
