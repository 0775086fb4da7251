#pragma once

#include <algorithm>

#include "shared/Bytes.h"

/// Reads fields from bytes that may be too short. A read past the end gives zero or nothing and
/// fails the reader for good, so a parser reads all its fields and asks Ok() once.
class CByteReader {
public:
    explicit CByteReader(ByteView bytes) : m_bytes(bytes) {}

    [[nodiscard]] bool Ok() const { return m_ok; }
    std::size_t Position() const { return m_position; }
    std::size_t Remaining() const { return m_bytes.size() - m_position; }

    std::uint8_t U8() { return static_cast<std::uint8_t>(Little(1)); }
    std::uint16_t U16Le() { return static_cast<std::uint16_t>(Little(2)); }
    std::uint32_t U32Le() { return static_cast<std::uint32_t>(Little(4)); }
    std::uint64_t U64Le() { return Little(8); }
    std::uint16_t U16Be() { return static_cast<std::uint16_t>(Big(2)); }
    std::uint32_t U24Be() { return static_cast<std::uint32_t>(Big(3)); }
    std::uint32_t U32Be() { return static_cast<std::uint32_t>(Big(4)); }
    std::uint64_t U64Be() { return Big(8); }

    ByteView Take(std::size_t count) {
        if (count > Remaining()) {
            m_ok = false;
            m_position = m_bytes.size();
            return {};
        }
        m_position += count;
        return m_bytes.subspan(m_position - count, count);
    }

    void Skip(std::size_t count) { Take(count); }
    ByteView Rest() { return Take(Remaining()); }

    /// A field of `width` bytes whose text ends at the first zero byte, if there is one.
    std::string_view FixedText(std::size_t width) {
        const std::string_view field = AsText(Take(width));
        return field.substr(0, field.find('\0'));
    }

    /// The text up to the next zero byte, which is passed over, or up to the end.
    std::string_view ZeroEndedText() {
        const std::string_view rest = AsText(m_bytes.subspan(m_position));
        const std::string_view text = rest.substr(0, rest.find('\0'));
        Skip(std::min(text.size() + 1, rest.size()));
        return text;
    }

private:
    std::uint64_t Little(std::size_t width) {
        const ByteView field = Take(width);
        std::uint64_t value = 0;
        for (std::size_t i = field.size(); i-- > 0;) value = value << 8 | field[i];
        return value;
    }

    std::uint64_t Big(std::size_t width) {
        std::uint64_t value = 0;
        for (const std::uint8_t byte : Take(width)) value = value << 8 | byte;
        return value;
    }

    ByteView m_bytes;
    std::size_t m_position = 0;
    bool m_ok = true;
};
