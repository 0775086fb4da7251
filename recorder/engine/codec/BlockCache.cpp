#include "recorder/engine/codec/BlockCache.h"

#include <cstring>

#include "recorder/engine/codec/Crc16.h"

void CBlockCache::RecentRing::Push(BlockCacheItem item) {
    slots[next] = item;
    next = (next + 1) % kzs2::kRingSlots;
}

CBlockCache::CBlockCache(int width, int height, std::size_t blockBytes, bool searchRings)
    : m_columns(kzs2::BlocksIn(width)),
      m_nCapacity(kzs2::CacheCapacity(width, height)),
      m_searchRings(searchRings),
      m_store(m_nCapacity * blockBytes),
      m_items(m_nCapacity),
      m_nodes(m_nCapacity),
      m_buckets(1 << 16),
      m_recent(m_columns * kzs2::BlocksIn(height)) {}

void CBlockCache::Reset() {
    std::ranges::fill(m_buckets, BlockCacheNode{});
    std::ranges::fill(m_recent, RecentRing{});
    m_nPos = 0;
    m_nCount = 0;
    m_bFull = false;
}

CBlockCache::Lookup CBlockCache::LookupBlock(ByteView block, Point corner) {
    RecentRing& ring = m_recent[corner.y / kzs2::kBlockSize * m_columns + corner.x / kzs2::kBlockSize];
    // Most blocks of a changed box have not changed, and for them the CRC would cost more than all else.
    if (const BlockCacheItem& latest = ring.slots[ring.Latest()]; StillHolds(latest, block)) {
        m_nLastSlot = ring.Latest();
        return {Found::InPlace, latest.id, m_nLastSlot};
    }

    const std::uint16_t crc = Crc16Update(0, block);
    if (m_searchRings && FindInRing(ring, block, crc)) {
        const BlockCacheItem item = ring.slots[m_nLastSlot];
        ring.Push(item);
        return {Found::InRing, item.id, m_nLastSlot};
    }

    const std::uint16_t known = FindInBucket(block, crc);
    const std::uint16_t id = known != kNone ? known : Insert(block, crc);
    ring.Push(m_items[id]);
    return {known != kNone ? Found::InCache : Found::Nowhere, id};
}

bool CBlockCache::Holds(std::uint16_t id, ByteView block) const {
    return std::memcmp(&m_store[id * block.size()], block.data(), block.size()) == 0;
}

bool CBlockCache::StillHolds(const BlockCacheItem& item, ByteView block) const {
    return item.id != kNone && m_nCount - item.stamp < m_nCapacity && Holds(item.id, block);
}

/// Leaves the slot in m_nLastSlot. The slot of the last hit is tried first: neighbours tend to come back
/// together, and a run of equal slot numbers deflates well.
bool CBlockCache::FindInRing(const RecentRing& ring, ByteView block, std::uint16_t crc) {
    const auto matches = [&](int slot) {
        return ring.slots[slot].crc == crc && StillHolds(ring.slots[slot], block);
    };
    if (matches(m_nLastSlot)) return true;
    for (std::uint8_t slot = 0; slot < kzs2::kRingSlots; ++slot) {
        if (matches(slot)) {
            m_nLastSlot = slot;
            return true;
        }
    }
    return false;
}

std::uint16_t CBlockCache::FindInBucket(ByteView block, std::uint16_t crc) const {
    std::uint16_t id = m_buckets[crc].next;
    while (id != kNone && !Holds(id, block)) id = m_nodes[id].next;
    return id;
}

std::uint16_t CBlockCache::Insert(ByteView block, std::uint16_t crc) {
    const std::uint16_t id = m_nPos;
    std::memcpy(&m_store[id * block.size()], block.data(), block.size());
    m_items[id] = {m_nCount++, id, crc};
    m_nodes[id] = m_buckets[crc];
    m_buckets[crc].next = id;

    if (++m_nPos == m_nCapacity) {
        m_nPos = 0;
        m_bFull = true;
    }
    if (m_bFull) Withdraw(m_nPos);
    return id;
}

void CBlockCache::Withdraw(std::uint16_t id) {
    BlockCacheNode* link = &m_buckets[m_items[id].crc];
    while (link->next != id && link->next != kNone) link = &m_nodes[link->next];
    if (link->next == id) *link = m_nodes[id];
}
