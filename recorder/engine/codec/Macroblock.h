#pragma once

#include <span>

#include "recorder/engine/codec/PixelRow.h"
#include "shared/Kzs2Format.h"
#include "shared/Rect.h"

/// Up to 16 x 16 pixels of a box that is made of whole 8 x 8 blocks.
class CMacroblock {
public:
    static constexpr int kMostBlocks = 4;

    CMacroblock(const Rect& box, Point corner) : m_column((corner.x - box.left) / kzs2::kMacroblockSize) {
        const int right = std::min(corner.x + kzs2::kMacroblockSize, box.right);
        const int bottom = std::min(corner.y + kzs2::kMacroblockSize, box.bottom);
        for (int y = corner.y; y < bottom; y += kzs2::kBlockSize) {
            for (int x = corner.x; x < right; x += kzs2::kBlockSize) m_blocks[m_count++] = {x, y};
        }
    }

    static constexpr int CountIn(int pixels) {
        return (pixels + kzs2::kMacroblockSize - 1) / kzs2::kMacroblockSize;
    }

    Point Corner() const { return m_blocks[0]; }
    /// Counted from the left of the box.
    int Column() const { return m_column; }
    int BlockCount() const { return m_count; }
    /// The corner of a sub-block, in coding order.
    Point Block(int index) const { return m_blocks[index]; }

    void PrefetchOneBelow(const FrameView& picture) const {
        constexpr int kSide = kzs2::kMacroblockSize;
        PrefetchPixels(picture, Rect{0, kSide, kSide, 2 * kSide}.Moved(Corner().x, Corner().y));
    }

private:
    std::array<Point, kMostBlocks> m_blocks;
    int m_count = 0;
    int m_column;
};

// Pixels as 0xRRGGBB.
using BlockPixels = std::array<std::uint32_t, kzs2::kBlockSize * kzs2::kBlockSize>;
using MacroblockPixels = std::array<std::uint32_t, kzs2::kMacroblockSize * kzs2::kMacroblockSize>;

/// Whether 8 x 8 values are the same along every row or down every column. Such a block is a piece of a
/// background, a bar or a rule, and will be repeated far across the screen. It must not be cached in a lossy
/// form, where it has taken on colour from its neighbours.
template <typename Values>
bool IsStriped(const Values& values) {
    constexpr int kSize = kzs2::kBlockSize;
    bool rowsAreFlat = true, columnsAreFlat = true;
    for (int i = 0; i < kSize * kSize && (rowsAreFlat || columnsAreFlat); ++i) {
        rowsAreFlat &= values[i] == values[i - i % kSize];
        columnsAreFlat &= values[i] == values[i % kSize];
    }
    return rowsAreFlat || columnsAreFlat;
}

/// The lowest row first.
inline BlockPixels ExtractBlockBgr24(const FrameView& picture, Point corner) {
    constexpr int kSize = kzs2::kBlockSize;
    BlockPixels pixels;
    for (int row = 0; row < kSize; ++row)
        ReadPixelRow(picture, corner.x, corner.y + kSize - 1 - row, {&pixels[row * kSize], kSize});
    return pixels;
}
