#pragma once

#include <cstdint>
#include <vector>

#include "shared/Rect.h"

struct CursorImage {
    /// Differs from one shape to the next; never 0.
    std::uint64_t serial = 0;
    int width = 0;
    int height = 0;
    Point hotSpot;
    /// Top-down 0xAARRGGBB, the colours already multiplied by their alpha.
    std::vector<std::uint32_t> pixels;
};

/// The mouse cursor, which screen copies do not contain. One thread at a time uses it.
class CCursorSource {
public:
    virtual ~CCursorSource() = default;

    /// Of the hot spot, in screen pixels.
    virtual Point GetCursorPos() = 0;
    /// The shape on show; cheap while it stays the same. Valid until the next call.
    virtual const CursorImage& GetCursorHandle() = 0;
    virtual const CursorImage& GetArrow() = 0;
};
