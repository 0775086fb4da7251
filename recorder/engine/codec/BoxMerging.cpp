#include "recorder/engine/codec/BoxMerging.h"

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

void MergeNeighbours(std::vector<Rect>& boxes) {
    MergeWhere(boxes, ContinuesRightwards);
    MergeWhere(boxes, ContinuesDownwards);
}
