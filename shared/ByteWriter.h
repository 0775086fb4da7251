#pragma once

#include <algorithm>
#include <cstring>

#include "shared/Bytes.h"

/// Appends fields to a buffer of the caller's. A buffer that is cleared and used again keeps its
/// capacity, so a writer on a hot path allocates nothing. Numbers are cut to the field's width.
class CByteWriter {
public:
    explicit CByteWriter(Bytes& out) : m_out(out) {}

    std::size_t Size() const { return m_out.size(); }

    CByteWriter& U8(std::uint64_t value) { return Little(Grow(1), 1, value); }
    CByteWriter& U16Le(std::uint64_t value) { return Little(Grow(2), 2, value); }
    CByteWriter& U32Le(std::uint64_t value) { return Little(Grow(4), 4, value); }
    CByteWriter& U64Le(std::uint64_t value) { return Little(Grow(8), 8, value); }
    CByteWriter& U16Be(std::uint64_t value) { return Big(Grow(2), 2, value); }
    CByteWriter& U24Be(std::uint64_t value) { return Big(Grow(3), 3, value); }
    CByteWriter& U32Be(std::uint64_t value) { return Big(Grow(4), 4, value); }
    CByteWriter& U64Be(std::uint64_t value) { return Big(Grow(8), 8, value); }

    CByteWriter& Append(ByteView bytes) {
        if (bytes.empty()) return *this;
        const std::size_t at = Grow(bytes.size());
        std::memcpy(m_out.data() + at, bytes.data(), bytes.size());
        return *this;
    }

    CByteWriter& Text(std::string_view text) { return Append(AsBytes(text)); }

    CByteWriter& Zeros(std::size_t count) {
        Grow(count);
        return *this;
    }

    /// A field of exactly `width` bytes: the text, cut or filled up with zero bytes.
    CByteWriter& FixedText(std::string_view text, std::size_t width) {
        return Text(text.substr(0, width)).Zeros(width - std::min(text.size(), width));
    }

    // For a length that is known only after what it counts was written.
    void PatchU16Le(std::size_t at, std::uint64_t value) { Little(at, 2, value); }
    void PatchU32Le(std::size_t at, std::uint64_t value) { Little(at, 4, value); }
    void PatchU24Be(std::size_t at, std::uint64_t value) { Big(at, 3, value); }
    void PatchU32Be(std::size_t at, std::uint64_t value) { Big(at, 4, value); }

private:
    std::size_t Grow(std::size_t count) {
        const std::size_t at = m_out.size();
        m_out.resize(at + count);
        return at;
    }

    CByteWriter& Little(std::size_t at, std::size_t width, std::uint64_t value) {
        for (std::size_t i = 0; i < width; ++i, value >>= 8)
            m_out.at(at + i) = static_cast<std::uint8_t>(value);
        return *this;
    }

    CByteWriter& Big(std::size_t at, std::size_t width, std::uint64_t value) {
        for (std::size_t i = width; i-- > 0; value >>= 8) m_out.at(at + i) = static_cast<std::uint8_t>(value);
        return *this;
    }

    Bytes& m_out;
};
