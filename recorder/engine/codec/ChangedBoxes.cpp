#include "recorder/engine/codec/ChangedBoxes.h"

#include <cstdlib>

namespace {

bool ContinuesRightwards(const Rect& box, const Rect& next) {
    constexpr int kSlack = 4;
    return std::abs(box.top - next.top) < kSlack && std::abs(box.bottom - next.bottom) < kSlack &&
           box.right < next.right && box.right + 1 >= next.left;
}

bool ContinuesDownwards(const Rect& box, const Rect& next) {
    return box.left < next.right && next.left < box.right && box.bottom < next.bottom &&
           box.bottom + 1 >= next.top;
}

void MergeWhere(std::vector<Rect>& boxes, bool (*continues)(const Rect&, const Rect&)) {
    for (auto box = boxes.begin(); box != boxes.end(); ++box) {
        for (auto next = box + 1; next != boxes.end();) {
            if (continues(*box, *next)) {
                *box = box->United(*next);
                next = boxes.erase(next);
            } else {
                ++next;
            }
        }
    }
}

}  // namespace

Rect ShrinkToChangedBox(const FrameView& frame, const FrameView& previous, Rect box) {
    const auto same = [&](int left, int right, int y) {
        const std::size_t bytes = static_cast<std::size_t>(right - left) * frame.BytesPerPixel();
        return std::memcmp(frame.At(left, y), previous.At(left, y), bytes) == 0;
    };
    while (!box.IsEmpty() && same(box.left, box.right, box.top)) ++box.top;
    while (!box.IsEmpty() && same(box.left, box.right, box.bottom - 1)) --box.bottom;
    if (box.IsEmpty()) return {};

    // Row by row, as the pixels lie in memory, each row is searched only outside what is already known.
    int left = box.right;
    int right = box.left;
    for (int y = box.top; y < box.bottom; ++y) {
        if (!same(box.left, left, y)) {
            for (left = box.left; same(left, left + 1, y);) ++left;
        }
        if (!same(right, box.right, y)) {
            for (right = box.right; same(right - 1, right, y);) --right;
        }
    }
    return {left, box.top, right, box.bottom};
}

void MergeNeighbours(std::vector<Rect>& boxes) {
    MergeWhere(boxes, ContinuesRightwards);
    MergeWhere(boxes, ContinuesDownwards);
}
