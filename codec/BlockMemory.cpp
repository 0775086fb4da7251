/*
 * Keeps decoded blocks in one circular store for the whole screen, plus a ring of recent ids for
 * each block position. Add() and ById() push the id onto the position's ring, so BySlot() can find
 * it there later.
 */
#include "codec/BlockMemory.h"

CBlockMemory::CBlockMemory(int width, int height)
    : m_columns(kzs2::BlocksIn(width)),
      m_rings(m_columns * kzs2::BlocksIn(height)),
      m_blocks(kzs2::CacheCapacity(width, height)) {}

void CBlockMemory::Clear() {
    // The old blocks stay in the store, but with m_filled at 0 no id reaches them.
    std::ranges::fill(m_rings, Ring{});
    m_filled = m_nextId = 0;
}

const kzs2::Block* CBlockMemory::Add(Point corner, const kzs2::Block& block) {
    const int id = m_nextId;
    m_blocks[id] = block;
    m_filled = std::max(m_filled, id + 1);
    m_nextId = (id + 1) % static_cast<int>(m_blocks.size());
    return ById(corner, id);
}

const kzs2::Block* CBlockMemory::ById(Point corner, int id) {
    if (id >= m_filled) return nullptr;
    Ring& ring = RingAt(corner);
    ring.latest = (ring.latest + 1) % kzs2::kRingSlots;
    ring.filled = std::min(ring.filled + 1, kzs2::kRingSlots);
    ring.ids[ring.latest] = id;
    return &m_blocks[id];
}

const kzs2::Block* CBlockMemory::BySlot(Point corner, int slot) {
    const Ring& ring = RingAt(corner);
    if (slot >= ring.filled) return nullptr;
    // Asking for the latest slot pushes nothing; an older one is pushed again as the newest.
    return slot == ring.latest ? &m_blocks[ring.ids[slot]] : ById(corner, ring.ids[slot]);
}

CBlockMemory::Ring& CBlockMemory::RingAt(Point corner) {
    return m_rings[corner.y / kzs2::kBlockSize * m_columns + corner.x / kzs2::kBlockSize];
}
