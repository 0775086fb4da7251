#pragma once

#include <vector>

#include "recorder/engine/capture/TileRect.h"
#include "recorder/engine/codec/ZStream.h"
#include "shared/FrameView.h"

/// Codes what changed from one frame to the next as plain bitmaps: Screen Video bodies for FLV, or
/// region bitmaps for SWF. Every frame has the size and depth given to Setup.
class CBitmapTagEncoder {
public:
    /// `regions` chooses MergeDirtyRects and EncodeRegionBitmap, else EncodeScreenVideo. False, and
    /// nothing is ever coded, below 16 bits a pixel or for a size that Screen Video cannot state.
    [[nodiscard]] bool Setup(int width, int height, int depth, bool regions);

    /// Appends a Screen Video body with every block of a key frame, else with those in the `dirty` boxes
    /// that changed. Blocks that find `capacity` bytes already written are the first to go out next time.
    /// True when the body holds every block, so that a player can begin at it.
    bool EncodeScreenVideo(const FrameView& frame, std::span<const Rect> dirty, bool keyFrame,
                           std::size_t capacity, Bytes& out);

    /// The parts of the `dirty` boxes that really differ from the previous frame, neighbours joined,
    /// with a margin of one pixel to the right and below. Empty boxes are passed over.
    std::vector<Rect> MergeDirtyRects(const FrameView& frame, std::span<const TileRect> dirty);

    /// Appends the box as a JFIF file when it is colourful, else as zlib-compressed ARGB rows.
    void EncodeRegionBitmap(const FrameView& frame, const Rect& box, int jpegQuality, Bytes& out);
    /// Which of the two the last region bitmap was.
    bool WasJpeg() const { return m_bJpeg; }

private:
    struct Block {
        enum class State { Current, MayDiffer, Owed };

        Rect box;
        State state = State::Owed;
        /// As the player has them.
        Bytes pixels;
        /// Its share of the body being built; empty for "unchanged".
        Bytes coded;
    };

    void LayOutBlocks(int width, int height);
    void MarkBlocks(std::span<const Rect> dirty, bool keyFrame);
    void CodeBlocks(const FrameView& frame, std::size_t capacity);
    bool CopyBlockBgr24(const FrameView& frame, Block& block);
    Rect ShrinkToChangedBox(const FrameView& frame, const Rect& dirty) const;
    void Remember(const FrameView& frame, const Rect& box);

    CZStream m_zs;
    Bytes m_work;

    /// For Screen Video, in the body's order.
    std::vector<Block> m_blocks;
    std::size_t m_firstBlock = 0;

    /// For regions.
    Bytes m_prevPixels;
    FrameView m_prevFrame;
    bool m_bJpeg = false;
};
