#pragma once

#include "shared/Rect.h"

constexpr int kMaxTiles = 16;

/// A box in capture coordinates whose right and bottom are inclusive. All zero means no change.
struct TileRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static TileRect From(const Rect& box) {
        return box.IsEmpty() ? TileRect{} : TileRect{box.left, box.top, box.right - 1, box.bottom - 1};
    }
    Rect ToRect() const { return IsEmpty() ? Rect{} : Rect{left, top, right + 1, bottom + 1}; }

    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    bool operator==(const TileRect&) const = default;
};
