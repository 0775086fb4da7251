#pragma once

#include <array>
#include <span>

#include "recorder/engine/capture/TileRect.h"
#include "shared/FrameView.h"

/// Decides, once for each frame, whether something on the screen looks like playing video. It goes by the
/// variety of the changed pixels, and by what the same box cost to code before.
class CVideoDetector {
public:
    /// Before a frame's tiles are coded; `boxes` has one box for each tile.
    void BeginFrame(const FrameView& picture, std::span<const TileRect> boxes);
    bool VideoMode() const { return m_bVideoMode; }

    /// After a tile was coded. A costly box counts as video when it changes again.
    void NoteTileBytes(int tile, const TileRect& box, std::size_t bytes);
    /// After the frame's lossy data was coded. Next to none means that the box found was no video after all.
    void NoteVideoBytes(std::size_t bytes);

private:
    bool DetectVideoRegion(int tile, const TileRect& box, const FrameView& picture);
    void SetVideoRect(int tile, const TileRect& box) { m_videoRects.at(tile) = box; }

    bool m_bVideoMode = false;
    int m_firstVideoTile = 0;
    std::array<TileRect, kMaxTiles> m_videoRects{};
};
