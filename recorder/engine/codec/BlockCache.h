#pragma once

#include "shared/Bytes.h"
#include "shared/Kzs2Format.h"
#include "shared/Rect.h"

/// The encoder's copy of what the decoder remembers: a first-in, first-out store of distinct blocks, and
/// for each place on the screen a ring of the last eight that were coded there.
class CBlockCache {
public:
    enum class Found {
        /// The block is new, and has now been stored.
        Nowhere,
        InCache,
        InRing,
        /// It is the last block that was coded at this place.
        InPlace,
    };

    struct Lookup {
        Found found = Found::Nowhere;
        std::uint16_t id = 0;
        /// For InRing and InPlace.
        std::uint8_t slot = 0;
    };

    /// Without `searchRings`, no block is ever found InRing.
    CBlockCache(int width, int height, std::size_t blockBytes, bool searchRings);

    void Reset();
    /// Looks for the block that is to be shown at `corner`, and takes note that it now is.
    Lookup LookupBlock(ByteView block, Point corner);
    /// The block keeps its id and its place, but is no longer found for any other place.
    void Withdraw(std::uint16_t id);
    /// The id that the next new block gets.
    std::uint16_t Position() const { return m_nPos; }

private:
    static constexpr std::uint16_t kNone = 0xFFFF;

    /// A stored block.
    struct BlockCacheItem {
        std::uint32_t stamp = 0;
        std::uint16_t id = kNone;
        std::uint16_t crc = 0;
    };

    /// A link in the chain of the blocks that share a CRC.
    struct BlockCacheNode {
        std::uint16_t next = kNone;
    };

    struct RecentRing {
        std::array<BlockCacheItem, kzs2::kRingSlots> slots;
        std::uint8_t next = 0;

        std::uint8_t Latest() const { return (next + kzs2::kRingSlots - 1) % kzs2::kRingSlots; }
        void Push(BlockCacheItem item);
    };

    bool Holds(std::uint16_t id, ByteView block) const;
    bool StillHolds(const BlockCacheItem& item, ByteView block) const;
    bool FindInRing(const RecentRing& ring, ByteView block, std::uint16_t crc);
    std::uint16_t FindInBucket(ByteView block, std::uint16_t crc) const;
    std::uint16_t Insert(ByteView block, std::uint16_t crc);

    const int m_columns;
    const std::uint16_t m_nCapacity;
    const bool m_searchRings;
    /// By id.
    Bytes m_store;
    std::vector<BlockCacheItem> m_items;
    std::vector<BlockCacheNode> m_nodes;
    /// By CRC.
    std::vector<BlockCacheNode> m_buckets;
    /// By place.
    std::vector<RecentRing> m_recent;
    std::uint16_t m_nPos = 0;
    std::uint32_t m_nCount = 0;
    std::uint8_t m_nLastSlot = 0;
    bool m_bFull = false;
};
