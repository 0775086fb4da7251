#pragma once

#include <vector>

#include "shared/Kzs2Format.h"
#include "shared/Rect.h"

/// The blocks that a stream may refer to. Each operation stands for one code: it gives the block that is to
/// be shown at `corner`, or null for a reference to nothing, and adds it to that place's recent blocks.
class CBlockMemory {
public:
    CBlockMemory(int width, int height);

    void Clear();
    int NextId() const { return m_nextId; }

    const kzs2::Block* Add(Point corner, const kzs2::Block& block);
    const kzs2::Block* ById(Point corner, int id);
    const kzs2::Block* BySlot(Point corner, int slot);

private:
    struct Ring {
        std::array<std::uint16_t, kzs2::kRingSlots> ids{};
        std::uint8_t filled = 0;
        std::uint8_t latest = kzs2::kRingSlots - 1;
    };

    Ring& RingAt(Point corner);

    const int m_columns;
    std::vector<Ring> m_rings;
    std::vector<kzs2::Block> m_blocks;
    int m_filled = 0;
    int m_nextId = 0;
};
