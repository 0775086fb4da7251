/*
 * Turns four typed texts into a region, or into a complaint and the field to correct. The single
 * numbers are checked before the region as a whole, and the first check that fails ends the parse.
 */
#include "recorder/app/settings/TypedRegion.h"

namespace {

enum Field : std::size_t { kLeft, kTop, kWidth, kHeight };

constexpr int kLargestNumber = 2000;
constexpr int kSmallestSide = 64;

bool IsTooSmall(int side) {
    // Zero passes, because an empty region is accepted; 63 is too small and 64 is not.
    return side > 0 && side < kSmallestSide;
}

}  // namespace

TypedRegion ParseRegion(const RegionTexts& texts, const Rect& screen) {
    // On a larger screen, whatever can be picked must also be accepted.
    const int largest = std::max({kLargestNumber, screen.Width(), screen.Height()});
    std::array<int, 4> numbers{};
    for (std::size_t field = 0; field < texts.size(); ++field) {
        bool isNumber = false;
        numbers[field] = texts[field].toInt(&isNumber);
        if (!isNumber || numbers[field] < 0 || numbers[field] > largest)
            return {.complaint = QString("请输入 0 到 %1 之间的整数。").arg(largest), .field = field};
    }
    const Rect region = Rect{0, 0, numbers[kWidth], numbers[kHeight]}.Moved(numbers[kLeft], numbers[kTop]);
    // On a screen 1920 wide, left 1000 and width 1000 pass as numbers, but right is 2000, so the
    // width is refused.
    if (const bool tooWide = region.right > screen.Width(); tooWide || region.bottom > screen.Height())
        return {.complaint = "宽度设置超过屏幕大小", .field = tooWide ? kWidth : kHeight};
    if (const bool tooNarrow = IsTooSmall(region.Width()); tooNarrow || IsTooSmall(region.Height()))
        return {.complaint = "区域太小，请设置宽或高大于64", .field = tooNarrow ? kWidth : kHeight};
    // A zero side also drops the typed position.
    return {.region = region.IsEmpty() ? Rect() : region};
}
