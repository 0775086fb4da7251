#pragma once

#include "recorder/engine/codec/ScreenCodec.h"
#include "recorder/engine/output/swf/SwfOutput.h"
#include "recorder/engine/output/swf/SwfStripLayout.h"

/// SWF with the own codec: each frame's coded changes become the pixels of a strip to the right of the
/// stage, and the player movie (recorder/movie), which the recording carries, paints the screen from them.
class CSwfCodecOutput final : public CSwfOutput {
private:
    bool Setup(const OutputSetup& setup, CSwfWriter& writer, CSwfStage& stage) override;
    std::size_t EncodeFrame(const FrameTick& tick, int roomForBitmaps) override;
    void PlaceFrame(const FrameTick& tick, int frameNumber, CSwfStage& stage) override;

    std::size_t EncodeTiles(const FrameTick& tick);
    void FinishBlocks();
    void FinishCells();

    CScreenCodec m_codec;
    FlashStrip m_strip;
    SwfStripLayout m_layout;
    Bytes m_stripEnd;
    Bytes m_jpegFile;
    /// Of the next strip, from the place of the first.
    int m_nSwfStripX = 0;
};
