#include "p2p/cache/StreamRing.h"

#include <algorithm>

void CStreamRing::Reset(std::uint32_t size, std::uint32_t position) {
    // Not zeroed, so that the memory costs nothing until the stream reaches it.
    if (size != m_nRingSize)
        m_pRing = size > 0 ? std::make_unique_for_overwrite<std::uint8_t[]>(size) : nullptr;
    m_nRingSize = size;
    m_nRingWrite = 0;
    m_end = position;
    m_fill = 0;
}

void CStreamRing::Append(ByteView bytes) {
    m_end += bytes.size();
    if (m_nRingSize == 0) return;

    const std::size_t capacity = m_nRingSize - 1;
    const ByteView kept = bytes.last(std::min(bytes.size(), capacity));
    const std::size_t beforeWrap = std::min(kept.size(), m_nRingSize - m_nRingWrite);
    std::copy_n(kept.data(), beforeWrap, m_pRing.get() + m_nRingWrite);
    std::copy_n(kept.data() + beforeWrap, kept.size() - beforeWrap, m_pRing.get());
    m_nRingWrite = (m_nRingWrite + kept.size()) % m_nRingSize;
    m_fill = std::min(m_fill + kept.size(), capacity);
}

std::size_t CStreamRing::ReadAt(std::uint32_t position, ByteSpan out) const {
    const std::uint32_t available = m_end - position;
    if (available == 0 || available > m_fill) return 0;

    const std::size_t count = std::min<std::size_t>(available, out.size());
    const std::size_t index = (m_nRingWrite + m_nRingSize - available) % m_nRingSize;
    const std::size_t beforeWrap = std::min(count, m_nRingSize - index);
    std::copy_n(m_pRing.get() + index, beforeWrap, out.data());
    std::copy_n(m_pRing.get(), count - beforeWrap, out.data() + beforeWrap);
    return count;
}
