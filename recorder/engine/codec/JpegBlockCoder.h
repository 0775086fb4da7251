#pragma once

#include "recorder/engine/codec/JpegScanWriter.h"
#include "recorder/engine/codec/Macroblock.h"

/// The screen codec's lossy part: turns macroblocks into bare JPEG scan data, one MCU each.
class CJpegBlockCoder {
public:
    /// Unsigned samples, in the order of a JpegMcu.
    using McuBlocks = std::array<std::array<std::uint8_t, kJpegBlockValues>, 6>;

    CJpegBlockCoder() { Init(kzs2::kJpegQuality); }

    void Init(int quality);
    void SetQuality(int quality);
    int Quality() const { return m_nQuality; }
    /// From here on bytes are appended to `out`.
    void SetOutput(Bytes& out) { m_scan.SetOutput(out); }
    void ResetPredictors() { m_scan.ResetPredictors(); }

    /// To YCbCr, with the chroma of each 2 x 2 pixels averaged. Rows keep their order.
    static kzs2::Block ConvertBlockAveraged(const BlockPixels& pixels);

    void EncodeMcuBlocks(const McuBlocks& blocks);
    void EncodeMcu(const MacroblockPixels& pixels);
    /// Adds one MCU without meaning, of just the length that ends the data on a byte boundary. Unlike fill
    /// bits, this lets a reader take the data of several tiles for one scan.
    void Finish();

private:
    static JpegMcu ConvertMacroblock(const MacroblockPixels& pixels);

    int m_nQuality = 0;
    CJpegScanWriter m_scan;
};
