#pragma once

#include "recorder/engine/codec/BitmapTagEncoder.h"
#include "recorder/engine/output/swf/SwfOutput.h"

/// SWF with pictures: each changed region is a bitmap laid over the earlier ones, so no code is needed
/// to play it.
class CSwfPictureOutput final : public CSwfOutput {
private:
    struct Region {
        Rect box;
        bool jpeg = false;
        Bytes data;
    };

    bool Setup(const OutputSetup& setup, CSwfWriter& writer, CSwfStage& stage) override;
    std::size_t EncodeFrame(const FrameTick& tick, int roomForBitmaps) override;
    void PlaceFrame(const FrameTick& tick, int frameNumber, CSwfStage& stage) override;

    std::size_t EncodeChanges(const FrameTick& tick, int roomForBitmaps);
    std::size_t EncodeRegion(const FrameView& picture, const Rect& box);

    CBitmapTagEncoder m_bitmapEnc;
    /// Those of the tick in hand are the first m_regionCount; the others keep their memory.
    std::array<Region, kMaxTiles> m_regions;
    std::size_t m_regionCount = 0;
};
