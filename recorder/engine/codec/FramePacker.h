#pragma once

#include "recorder/engine/codec/ScreenCodec.h"

/// Builds KZS2 frame packets up to the cursor record, which the caller appends.
class CFramePacker {
public:
    /// At the start of a recording; false for a size or depth that cannot be coded.
    [[nodiscard]] bool Setup(int width, int height, int depth);

    /// Replaces the contents of `packet`. `boxes` has one box for each tile: the whole tile on a key frame,
    /// else what changed. Boxes that the packet has no records left for go out with the next one.
    void Pack(const FrameView& picture, std::span<const TileRect> boxes, bool keyFrame, Bytes& packet);

private:
    int PackTiles(const FrameView& picture, int tileCount, bool keyFrame);
    int PackVideo(int recordsLeft, Bytes& packet);

    CScreenCodec m_codec;
    /// For each tile, what has changed and is not coded yet.
    std::array<TileRect, kMaxTiles> m_owed{};
    /// The first tile that the last packet had no room for. It leads the next, so that none waits for ever.
    int m_firstTile = 0;
    Bytes m_tileRecords;
    Bytes m_video;
};
