#pragma once

#include "recorder/engine/codec/JpegDct.h"

enum class JpegComponent { Y, Cb, Cr };

/// The blocks of 16 x 16 pixels at 4:2:0: Y top-left, top-right, bottom-left, bottom-right, then Cb, Cr.
using JpegMcu = std::array<JpegBlock, 6>;
constexpr int kMcuCb = 4;
constexpr int kMcuCr = 5;

/// The low `count` bits do not fill a byte yet.
struct JpegPendingBits {
    std::uint8_t bits = 0;
    int count = 0;
};

/// Writes the entropy-coded data of a baseline JPEG scan with the standard Huffman tables.
class CJpegScanWriter {
public:
    /// From here on bytes are appended to `out`. Pending bits are dropped.
    void SetOutput(Bytes& out);
    void SetQuality(int quality, DivisorRounding rounding);
    void ResetPredictors() { m_dcPred = {}; }

    /// Transforms, quantises and codes samples around 0, which it uses up.
    void EncodeMcu(JpegMcu& samples);
    /// Codes a block without AC coefficients whose DC lies so far from the component's last.
    void EncodeFlatBlock(JpegComponent component, int dcDifference);

    /// Appends the low `count` bits, at most 32, with a zero byte after every 0xFF byte.
    void JpegPutBits(std::uint32_t value, int count);
    /// From 0 to 7.
    int PendingBits() const { return m_pending.count; }

private:
    void EncodeBlock(JpegComponent component, const JpegBlock& quantized);

    Bytes* m_out = nullptr;
    JpegPendingBits m_pending;
    std::array<int, 3> m_dcPred{};
    /// For luminance and chrominance.
    std::array<JpegDivisors, 2> m_divisors{};
};
