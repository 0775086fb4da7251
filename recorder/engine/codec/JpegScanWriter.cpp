#include "recorder/engine/codec/JpegScanWriter.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

namespace {

constexpr int kEndOfBlock = 0x00;
constexpr int kSixteenZeros = 0xF0;
/// The tables have no code for more, which only divisors cut down to 1 can produce.
constexpr int kLargestAc = 1023;

}  // namespace

struct CJpegScanWriter::Code {
    std::uint16_t bits = 0;
    std::uint8_t length = 0;
};

struct CJpegScanWriter::Codes {
    using BySymbol = std::array<Code, 256>;

    explicit Codes(JpegTable table) : dc(Build(DcHuffmanSpec(table))), ac(Build(AcHuffmanSpec(table))) {}

    static BySymbol Build(const JpegHuffmanSpec& spec) {
        BySymbol codes;
        auto symbol = spec.symbols.begin();
        Code next;
        for (const int count : spec.counts) {
            ++next.length;
            next.bits <<= 1;
            for (int i = 0; i < count; ++i, ++next.bits) codes[*symbol++] = next;
        }
        return codes;
    }

    BySymbol dc;
    BySymbol ac;
};

const CJpegScanWriter::Codes& CJpegScanWriter::CodesOf(JpegComponent component) {
    static const Codes luminance(JpegTable::Luminance);
    static const Codes chrominance(JpegTable::Chrominance);
    return component == JpegComponent::Y ? luminance : chrominance;
}

void CJpegScanWriter::SetOutput(Bytes& out) {
    m_out = &out;
    m_pendingBits = 0;
}

void CJpegScanWriter::SetQuality(int quality, DivisorRounding rounding) {
    m_divisors = {MakeDivisors(ScaledQuantTable(JpegTable::Luminance, quality), rounding),
                  MakeDivisors(ScaledQuantTable(JpegTable::Chrominance, quality), rounding)};
}

void CJpegScanWriter::EncodeMcu(JpegMcu& samples) {
    using enum JpegComponent;
    auto block = samples.begin();
    for (const JpegComponent component : {Y, Y, Y, Y, Cb, Cr}) {
        ForwardDct(*block);
        Quantize(*block, m_divisors[component == Y ? 0 : 1]);
        EncodeBlock(component, *block++);
    }
}

void CJpegScanWriter::EncodeFlatBlock(JpegComponent component, int dcDifference) {
    EncodeBlock(component, {m_dcPred[static_cast<int>(component)] + dcDifference});
}

void CJpegScanWriter::EncodeBlock(JpegComponent component, const JpegBlock& quantized) {
    const Codes& codes = CodesOf(component);
    int& predictor = m_dcPred[static_cast<int>(component)];
    PutValue(codes.dc.data(), quantized[0] - predictor);
    predictor = quantized[0];

    // Walking a mask of the values that are not zero saves an unpredictable branch for each one that is.
    std::uint64_t present = 0;
    for (int k = 1; k < kJpegBlockValues; ++k) present |= std::uint64_t{quantized[kJpegZigzag[k]] != 0} << k;

    int last = 0;
    for (; present != 0; present &= present - 1) {
        const int k = std::countr_zero(present);
        int run = k - last - 1;
        for (; run >= 16; run -= 16) PutValue(&codes.ac[kSixteenZeros], 0);
        PutValue(&codes.ac[run << 4], std::clamp(quantized[kJpegZigzag[k]], -kLargestAc, kLargestAc));
        last = k;
    }
    if (last != kJpegBlockValues - 1) PutValue(&codes.ac[kEndOfBlock], 0);
}

/// The code for the value's size in bits, then those bits.
void CJpegScanWriter::PutValue(const Code* codeForSize, int value) {
    const int size = std::bit_width(static_cast<unsigned>(std::abs(value)));
    const Code& code = codeForSize[size];
    const unsigned bits = static_cast<unsigned>(value < 0 ? value - 1 : value) & ((1U << size) - 1);
    JpegPutBits(std::uint32_t{code.bits} << size | bits, code.length + size);
}

void CJpegScanWriter::JpegPutBits(std::uint32_t value, int count) {
    m_accumulator = m_accumulator << count | (value & ((std::uint64_t{1} << count) - 1));
    for (m_pendingBits += count; m_pendingBits >= 8; m_pendingBits -= 8) {
        const auto byte = static_cast<std::uint8_t>(m_accumulator >> (m_pendingBits - 8));
        m_out->push_back(byte);
        if (byte == 0xFF) m_out->push_back(0);
    }
}
