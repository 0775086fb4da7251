#pragma once

#include "shared/Rect.h"

/// Where the windows of all programs are, in device pixels.
class CWindowFinder {
public:
    virtual ~CWindowFinder() = default;

    /// The innermost window under the point, or all of a window when the point is on its frame.
    /// Where there is no window, the whole screen.
    virtual Rect WindowAt(Point point) = 0;
};
