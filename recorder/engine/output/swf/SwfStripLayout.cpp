/*
 * Folds a frame's lossless groups and JPEG cells into two grids that stay within the height limit,
 * and packs their column counts into the outline's colour.
 */
#include "recorder/engine/output/swf/SwfStripLayout.h"

#include <algorithm>

namespace {

// The player movie draws a strip into a bitmap, which cannot be taller.
constexpr int kMaxStripHeight = 2880;
// Leaves room for the outline.
constexpr int kMaxBlockRows = 2872;
constexpr int kLeastBlockColumns = 2;
constexpr int kLeastBlockRows = 16;

constexpr int kOutlineWidth = 4;
constexpr std::uint32_t kHeaderBlue = 177;

int DivideUp(int value, int divisor) {
    return (value + divisor - 1) / divisor;
}

}  // namespace

SwfGrid SwfBlockGrid(int groups) {
    // 5000 groups need two columns, so the bitmap is 16 pixels wide and 2500 high.
    const int columns = std::max(kLeastBlockColumns, DivideUp(groups, kMaxBlockRows));
    return {columns * SwfStripLayout::kGroupPixels, std::max(kLeastBlockRows, DivideUp(groups, columns))};
}

SwfGrid SwfCellGrid(int cells) {
    if (cells == 0) return {};
    constexpr int kSide = SwfStripLayout::kCellSide;
    const int columns = DivideUp(cells, kMaxStripHeight / kSide);
    return {columns * kSide, DivideUp(cells, columns) * kSide};
}

std::uint32_t SwfStripLayout::HeaderColour() const {
    // Two block columns and three cell columns give 0x0203B1. Each count has eight bits of its
    // own.
    return blocks.width / kGroupPixels << 16 | cells.width / kCellSide << 8 | kHeaderBlue;
}

int SwfStripLayout::CellsOffset() const {
    return blocks.width + kOutlineWidth;
}
