#pragma once

#include "recorder/engine/codec/JpegBlockCoder.h"

/// A macroblock's sub-blocks in their KZS2 form.
class CMacroblockSamples {
public:
    CMacroblockSamples(const FrameView& picture, const CMacroblock& macroblock);

    const kzs2::Block& Block(int index) const { return m_blocks[index]; }
    /// How many different luminance values there are.
    int CountLevels() const;
    /// How often neighbours differ by about half the range or more, as they do in text and hardly in video.
    int CountSharpSteps() const;
    /// The whole as an MCU that is upside down, like its blocks. Sub-blocks are placed by their number.
    CJpegBlockCoder::McuBlocks BuildMcu() const;

private:
    std::array<kzs2::Block, CMacroblock::kMostBlocks> m_blocks;
    int m_count;
};
