#include "recorder/engine/capture/PictureScale.h"

#include <algorithm>
#include <cstdint>

#include "shared/Arithmetic.h"

namespace {

int FloorDiv(std::int64_t value, std::int64_t divisor) {
    const std::int64_t quotient = value / divisor;
    return static_cast<int>(quotient * divisor > value ? quotient - 1 : quotient);
}

int CeilDiv(std::int64_t value, std::int64_t divisor) {
    return -FloorDiv(-value, divisor);
}

// The tile formats code whole 8 x 8 blocks, so a picture of whole blocks keeps every row and column of
// what it shows.
constexpr int kBlock = 8;

/// To the nearest whole block, half a block down, and at least one block.
int ToWholeBlocks(std::int64_t side) {
    return std::max(static_cast<int>((side + kBlock / 2 - 1) / kBlock * kBlock), kBlock);
}

}  // namespace

PictureScale PictureScale::Fit(int areaWidth, int areaHeight, int maxWidth, int maxHeight) {
    if (areaWidth <= maxWidth && areaHeight <= maxHeight) {
        const int width = RoundUp(areaWidth, 4);
        return {width, areaHeight, width, areaHeight};
    }
    // By the side that reaches furthest beyond its limit; the other follows, rounded to the nearest.
    if (static_cast<std::int64_t>(areaWidth) * maxHeight >=
        static_cast<std::int64_t>(areaHeight) * maxWidth) {
        const int height = ToWholeBlocks(MulDiv(areaHeight, maxWidth, areaWidth));
        return {areaWidth, areaHeight, maxWidth, std::min(height, maxHeight)};
    }
    const int width = ToWholeBlocks(MulDiv(areaWidth, maxHeight, areaHeight));
    return {areaWidth, areaHeight, std::min(width, maxWidth), maxHeight};
}

Point PictureScale::ToPicture(Point inArea) const {
    return {FloorDiv(static_cast<std::int64_t>(inArea.x) * width, areaWidth),
            FloorDiv(static_cast<std::int64_t>(inArea.y) * height, areaHeight)};
}

Rect PictureScale::ToArea(const Rect& inPicture) const {
    if (inPicture.IsEmpty()) return {};
    return {AreaColumn(inPicture.left), AreaRow(inPicture.top),
            CeilDiv(static_cast<std::int64_t>(inPicture.right) * areaWidth, width),
            CeilDiv(static_cast<std::int64_t>(inPicture.bottom) * areaHeight, height)};
}

int PictureScale::AreaColumn(int column) const {
    return FloorDiv(static_cast<std::int64_t>(column) * areaWidth, width);
}

int PictureScale::AreaRow(int row) const {
    return FloorDiv(static_cast<std::int64_t>(row) * areaHeight, height);
}
