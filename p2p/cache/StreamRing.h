#pragma once

#include <memory>

#include "shared/Bytes.h"

/// The latest bytes of a stream, by their position in it. It holds one byte less than its size.
class CStreamRing {
public:
    /// Empties the ring; the next byte appended has the given position.
    void Reset(std::uint32_t size, std::uint32_t position);
    void Append(ByteView bytes);
    /// Copies what is held from the position on, and returns the count.
    std::size_t ReadAt(std::uint32_t position, ByteSpan out) const;
    void Rebase(std::uint32_t amount) { m_end -= amount; }

    std::uint32_t Size() const { return m_nRingSize; }
    std::uint32_t Fill() const { return m_fill; }
    std::uint32_t Oldest() const { return m_end - m_fill; }

private:
    std::unique_ptr<std::uint8_t[]> m_pRing;
    std::uint32_t m_nRingSize = 0;
    /// Where the next byte goes, and its position in the stream.
    std::size_t m_nRingWrite = 0;
    std::uint32_t m_end = 0;
    std::uint32_t m_fill = 0;
};
