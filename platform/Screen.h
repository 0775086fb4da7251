#pragma once

#include <optional>
#include <vector>

#include "shared/FrameView.h"
#include "shared/Rect.h"

/// The screen's pixels, in device coordinates. One thread at a time uses it.
class CScreen {
public:
    virtual ~CScreen() = default;

    /// All of the screen, across every monitor: a region may lie anywhere in it.
    virtual Rect Bounds() = 0;
    /// What a recording of the full screen takes: the primary monitor.
    virtual Rect FullScreen() { return Bounds(); }
    /// 16, 24 or 32, as in FrameView.
    virtual int Depth() = 0;

    /// Desktop composition that slows copies down and that a program may switch off. X11 has none.
    virtual bool IsDwmCompositionOn() { return false; }
    virtual bool DisableDwmComposition() { return false; }

    /// Gets ready for copies of up to this size and starts to collect changes.
    [[nodiscard]] virtual bool BeginCapture(int width, int height) = 0;
    virtual void EndCapture() = 0;

    /// Appends the boxes that were drawn on since the last call; false when this screen cannot tell.
    virtual bool TakeChanges(std::vector<Rect>& boxes) = 0;
    /// The pixels of a box inside Bounds(), valid until the next copy.
    virtual std::optional<FrameView> Copy(const Rect& box) = 0;
};
