#pragma once

#include <cstdint>

struct SwfGrid {
    int width = 0;
    int height = 0;

    bool operator==(const SwfGrid&) const = default;
};

/// The size of the bitmap that holds so many groups of 8 lossless pixels, row by row.
SwfGrid SwfBlockGrid(int groups);
/// The size of the JPEG image that holds so many cells of 16 x 16, row by row; zero for none.
SwfGrid SwfCellGrid(int cells);

/// One frame's data as the player movie finds it: a lossless bitmap in an outline, then any JPEG cells.
struct SwfStripLayout {
    static constexpr int kGroupPixels = 8;
    static constexpr int kCellSide = 16;

    SwfGrid blocks;
    SwfGrid cells;

    /// The outline's colour, which marks a strip and gives the widths of its two bitmaps.
    std::uint32_t HeaderColour() const;
    /// From the left side of the outline.
    int CellsOffset() const;
    int Width() const { return CellsOffset() + cells.width; }
};
