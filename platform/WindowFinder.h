#pragma once

#include <cstdint>

#include "shared/Rect.h"

/// Where the windows of all programs are, in device pixels.
class CWindowFinder {
public:
    virtual ~CWindowFinder() = default;

    /// The innermost window under the point, or all of a window when the point is on its frame.
    /// Where there is no window, the whole screen.
    virtual Rect WindowAt(Point point) = 0;
    /// What one of our own top-level windows covers on the screen, with the window manager's frame around
    /// it; empty once neither is on show. The window is the toolkit's native one. The server is asked: a
    /// toolkit learns of the frame only some time after the window has come.
    virtual Rect ShownBounds(std::uintptr_t window) = 0;
};
