#pragma once

#include <optional>
#include <vector>

#include "shared/FrameView.h"
#include "shared/Rect.h"

/// Why a screen cannot be copied. A screen that the desktop hands out (Wayland) can be refused, or taken
/// back in the middle of a lesson; X11's is always there.
enum class ScreenLoss {
    NoLoss,
    /// The desktop has no way to share its screen with us.
    NoPortal,
    /// The user declined to share it.
    Declined,
    /// The screen was shared, and the desktop stopped it or went away.
    Ended,
};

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

    /// How many frames a second the next capture takes; a screen that sends its pictures sends no more.
    virtual void SetFrameRate(int /*fps*/) {}
    /// A window of ours in `box` is leaving the screen just before a capture begins, and the capture's
    /// first picture is not to show it. A compositor that sends its pictures draws a closing window for a
    /// while after the window has gone (it fades it out), so such a screen's first TakeChanges() waits,
    /// within a bound, until its pictures stop changing there. X11's copies show the screen as the server
    /// has it, and the caller waits until the server has taken the window away.
    virtual void ExpectLeaving(const Rect& /*box*/) {}
    /// Gets ready for copies of up to this size and starts to collect changes.
    [[nodiscard]] virtual bool BeginCapture(int width, int height) = 0;
    virtual void EndCapture() = 0;

    /// After a Bounds() without width or a BeginCapture() that failed: why. While capturing, Ended once
    /// TakeChanges() has found the screen gone.
    virtual ScreenLoss Loss() { return ScreenLoss::NoLoss; }

    /// Appends the boxes that were drawn on since the last call; false when this screen cannot tell.
    virtual bool TakeChanges(std::vector<Rect>& boxes) = 0;
    /// The pixels of a box inside Bounds(), valid until the next copy.
    virtual std::optional<FrameView> Copy(const Rect& box) = 0;
};
