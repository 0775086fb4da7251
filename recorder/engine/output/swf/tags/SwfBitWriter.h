#pragma once

#include <bit>
#include <cstdlib>

#include "shared/Bytes.h"

/// Appends bit fields, most significant bit first. It starts on a new byte, and the last one is
/// filled up with zero bits.
class CSwfBitWriter {
public:
    explicit CSwfBitWriter(Bytes& out) : m_out(out) {}

    /// The low `count` bits of the value, which is the two's complement form of a negative one.
    CSwfBitWriter& Bits(int count, std::int32_t value) {
        for (int bit = count - 1; bit >= 0; --bit) Flag(value >> bit & 1);
        return *this;
    }

    CSwfBitWriter& Flag(bool set) {
        if (m_freeBits == 0) {
            m_out.push_back(0);
            m_freeBits = 8;
        }
        m_out.back() |= set << --m_freeBits;
        return *this;
    }

    /// Signed values behind the five bits that give their common width.
    CSwfBitWriter& Fields(int width, std::initializer_list<std::int32_t> values) {
        Bits(5, width);
        for (const std::int32_t value : values) Bits(width, value);
        return *this;
    }

    /// A width in which each of the values fits with its sign.
    static int SignedWidth(std::initializer_list<std::int32_t> values) {
        std::uint32_t magnitudes = 0;
        for (const std::int32_t value : values) magnitudes |= std::abs(value);
        return 1 + static_cast<int>(std::bit_width(magnitudes));
    }

private:
    Bytes& m_out;
    int m_freeBits = 0;
};
