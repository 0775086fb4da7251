#include "recorder/engine/capture/PictureScale.h"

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

}  // namespace

PictureScale PictureScale::Fit(int areaWidth, int areaHeight, int maxWidth, int maxHeight) {
    if (areaWidth <= maxWidth && areaHeight <= maxHeight) {
        const int width = RoundUp(areaWidth, 4);
        return {width, areaHeight, width, areaHeight};
    }
    // By the side that reaches furthest beyond its limit; the other follows, rounded to the nearest.
    if (static_cast<std::int64_t>(areaWidth) * maxHeight >=
        static_cast<std::int64_t>(areaHeight) * maxWidth) {
        const int height = static_cast<int>(MulDiv(areaHeight, maxWidth, areaWidth));
        return {areaWidth, areaHeight, maxWidth, std::max(height, 1)};
    }
    const int width = RoundUp(static_cast<int>(MulDiv(areaWidth, maxHeight, areaHeight)), 4);
    return {areaWidth, areaHeight, std::clamp(width, 4, maxWidth), maxHeight};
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
