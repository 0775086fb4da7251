#include "recorder/engine/codec/JpegScanWriter.h"

#include <endian.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

constexpr int kEndOfBlock = 0x00;
constexpr int kSixteenZeros = 0xF0;
/// The tables have no code for more, which only divisors cut down to 1 can produce.
constexpr int kLargestAc = 1023;

struct Code {
    std::uint16_t bits = 0;
    std::uint8_t length = 0;
};

struct Codes {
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

const Codes& CodesOf(JpegComponent component) {
    static const Codes luminance(JpegTable::Luminance);
    static const Codes chrominance(JpegTable::Chrominance);
    return component == JpegComponent::Y ? luminance : chrominance;
}

/// Gathers the bits of up to one block. It lives on the stack, so its state stays in registers, and it has
/// no branch that depends on the data.
class CBitPacker {
public:
    /// Every coefficient with the longest code and value, and room for the last store.
    using Buffer = std::array<std::uint8_t, kJpegBlockValues * 4 + sizeof(std::uint64_t)>;

    CBitPacker(Buffer& buffer, JpegPendingBits pending)
        : m_buffer(buffer), m_bits(pending.bits), m_count(pending.count) {}

    /// `bits` has nothing above the low `count`, which is 1 to 32.
    void Put(std::uint32_t bits, int count) {
        m_bits = m_bits << count | bits;
        m_count += count;
        const std::uint64_t word = htobe64(m_bits << (64 - m_count));
        std::memcpy(&m_buffer[m_size], &word, sizeof word);
        m_size += m_count >> 3;
        m_count &= 7;
    }

    /// The code for the value's size in bits, then those bits.
    void PutValue(const Code* codeForSize, int value) {
        const int size = std::bit_width(static_cast<unsigned>(std::abs(value)));
        const unsigned bits = static_cast<unsigned>(value - (value < 0)) & ((1U << size) - 1);
        Put(std::uint32_t{codeForSize[size].bits} << size | bits, codeForSize[size].length + size);
    }

    /// Appends the whole bytes, with a zero after each 0xFF, and gives the bits that are left.
    JpegPendingBits Drain(Bytes& out) const {
        const std::uint8_t* end = m_buffer.data() + m_size;
        for (const std::uint8_t* from = m_buffer.data(); from != end;) {
            const std::uint8_t* marker = std::find(from, end, 0xFF);
            out.insert(out.end(), from, marker);
            if (marker == end) break;
            out.insert(out.end(), {0xFF, 0x00});
            from = marker + 1;
        }
        return {static_cast<std::uint8_t>(m_bits), m_count};
    }

private:
    Buffer& m_buffer;
    std::size_t m_size = 0;
    std::uint64_t m_bits;
    int m_count;
};

/// Bit k is set when the AC coefficient at zigzag position k is not zero. Walking these bits saves an
/// unpredictable branch for each coefficient.
std::uint64_t PresentCoefficients(const JpegBlock& quantized) {
    std::uint64_t present = 0;
#pragma GCC unroll 64
    for (int k = kJpegBlockValues - 1; k > 0; --k) present = 2 * present + (quantized[kJpegZigzag[k]] != 0);
    return 2 * present;
}

}  // namespace

void CJpegScanWriter::SetOutput(Bytes& out) {
    m_out = &out;
    m_pending = {};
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
    CBitPacker::Buffer buffer;
    CBitPacker packer(buffer, m_pending);
    packer.PutValue(codes.dc.data(),
                    quantized[0] - std::exchange(m_dcPred[static_cast<int>(component)], quantized[0]));

    int last = 0;
    for (std::uint64_t present = PresentCoefficients(quantized); present != 0; present &= present - 1) {
        const int k = std::countr_zero(present);
        int run = k - last - 1;
        for (; run >= 16; run -= 16) packer.PutValue(&codes.ac[kSixteenZeros], 0);
        packer.PutValue(&codes.ac[run << 4], std::clamp(quantized[kJpegZigzag[k]], -kLargestAc, kLargestAc));
        last = k;
    }
    if (last != kJpegBlockValues - 1) packer.PutValue(&codes.ac[kEndOfBlock], 0);
    m_pending = packer.Drain(*m_out);
}

void CJpegScanWriter::JpegPutBits(std::uint32_t value, int count) {
    if (count == 0) return;
    CBitPacker::Buffer buffer;
    CBitPacker packer(buffer, m_pending);
    packer.Put(value & ((std::uint64_t{1} << count) - 1), count);
    m_pending = packer.Drain(*m_out);
}
