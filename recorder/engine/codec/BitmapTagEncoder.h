#pragma once

#include <vector>

#include "recorder/engine/capture/TileRect.h"
#include "shared/FrameView.h"

/// Codes what changed from one frame to the next as plain bitmaps: Screen Video bodies for FLV, or
/// region bitmaps for SWF. Every frame has the size and depth given to Setup.
class CBitmapTagEncoder {
public:
    /// `regions` chooses MergeDirtyRects and EncodeRegionBitmap, else EncodeScreenVideo. False, and
    /// nothing is ever coded, below 16 bits a pixel.
    [[nodiscard]] bool Setup(int width, int height, int depth, bool regions);

    /// The parts of the `dirty` boxes that really differ from the previous frame, neighbours joined,
    /// with a margin of one pixel to the right and below. Empty boxes are passed over.
    std::vector<Rect> MergeDirtyRects(const FrameView& frame, std::span<const TileRect> dirty);

    /// Appends the box as a JFIF file when it is colourful, else as zlib-compressed ARGB rows.
    void EncodeRegionBitmap(const FrameView& frame, const Rect& box, int jpegQuality, Bytes& out);
    /// Which of the two the last region bitmap was.
    bool WasJpeg() const { return m_bJpeg; }

private:
    bool m_bJpeg = false;
};
