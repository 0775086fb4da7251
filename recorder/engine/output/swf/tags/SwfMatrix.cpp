/*
 * Encodes the matrix as soon as it is set: the scale pair, the rotation and skew pair, then the
 * translation in twips, packed without gaps.
 */
#include "recorder/engine/output/swf/tags/SwfMatrix.h"

#include "recorder/engine/output/swf/tags/SwfBitWriter.h"
#include "recorder/engine/output/swf/tags/SwfFormat.h"

namespace {

constexpr int kFractionBits = 16;

void WriteFixedPair(CSwfBitWriter& bits, float first, float second) {
    const bool present = first != 0 || second != 0;
    bits.Flag(present);
    if (!present) return;

    const auto whole = [](float value) { return static_cast<std::int32_t>(value); };
    const auto fixed = [&](float value) { return whole(value * (1 << kFractionBits)); };
    // The whole parts set the width, and the fraction adds 16 bits: 1.5 needs 2 + 16 bits and is
    // written as 98304.
    bits.Fields(CSwfBitWriter::SignedWidth({whole(first), whole(second)}) + kFractionBits,
                {fixed(first), fixed(second)});
}

}  // namespace

void CSwfMatrix::Set(const Values& values) {
    m_values = values;
    m_encoded.clear();
    CSwfBitWriter bits(m_encoded);
    WriteFixedPair(bits, values.scaleX, values.scaleY);
    WriteFixedPair(bits, values.rotateSkew0, values.rotateSkew1);

    const std::int32_t x = ToTwips(values.translateX);
    const std::int32_t y = ToTwips(values.translateY);
    // Without a translation the width is 0, so only the five width bits are written.
    bits.Fields(x == 0 && y == 0 ? 0 : CSwfBitWriter::SignedWidth({x, y}), {x, y});
}
