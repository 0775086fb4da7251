#pragma once

#include <utility>
#include <vector>

#include "recorder/engine/output/Output.h"

/// Where a picture with the cursor painted in may differ from the one before. An encoder that looks
/// nowhere else has little to do on a still screen.
class CDirtyBoxes {
public:
    /// Once for every tick. Valid until the next call; some boxes may be empty.
    std::span<const Rect> Update(const FrameTick& tick, const Rect& cursorBox) {
        m_boxes = {cursorBox, std::exchange(m_lastCursorBox, cursorBox)};
        for (const TileRect& box : tick.Boxes()) m_boxes.push_back(box.ToRect());

        // Nobody reports changes in the few columns and rows beyond the last tile.
        const Rect last = tick.tiles.empty() ? Rect{} : tick.tiles.back().ToRect();
        m_boxes.push_back({last.right, 0, tick.picture.width, tick.picture.height});
        m_boxes.push_back({0, last.bottom, tick.picture.width, tick.picture.height});
        return m_boxes;
    }

private:
    Rect m_lastCursorBox;
    std::vector<Rect> m_boxes;
};
