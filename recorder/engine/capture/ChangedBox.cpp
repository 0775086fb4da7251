#include "recorder/engine/capture/ChangedBox.h"

Rect FindChangedBox(const FrameView& current, const FrameView& previous) {
    const auto same = [&](int y, int left, int right) {
        const std::size_t bytes = static_cast<std::size_t>(right - left) * current.BytesPerPixel();
        return std::memcmp(current.At(left, y), previous.At(left, y), bytes) == 0;
    };
    const int width = current.width;
    int top = 0;
    int bottom = current.height;
    while (top < bottom && same(top, 0, width)) ++top;
    if (top == bottom) return {};
    while (same(bottom - 1, 0, width)) --bottom;

    // Each row is searched only outside the columns that are known to differ.
    int left = width;
    int right = 0;
    for (int y = top; y < bottom; ++y) {
        if (!same(y, 0, left)) {
            for (left = 0; same(y, left, left + 1);) ++left;
        }
        if (!same(y, right, width)) {
            for (right = width; same(y, right - 1, right);) --right;
        }
    }
    return {left, top, right, bottom};
}
