#include "platform/arrow/StandardArrow.h"

#include <array>
#include <string_view>

namespace {

constexpr std::uint64_t kArrowSerial = 1;

}  // namespace

CursorImage DrawStandardArrow() {
    // clang-format off
    constexpr std::array<std::string_view, 19> kRows = {
        "o           ",
        "oo          ",
        "o#o         ",
        "o##o        ",
        "o###o       ",
        "o####o      ",
        "o#####o     ",
        "o######o    ",
        "o#######o   ",
        "o########o  ",
        "o#########o ",
        "o#####oooooo",
        "o##o##o     ",
        "o#o o##o    ",
        "oo  o##o    ",
        "o    o##o   ",
        "     o##o   ",
        "      o##o  ",
        "       oo   ",
    };
    // clang-format on
    CursorImage arrow{.serial = kArrowSerial, .width = kRows[0].size(), .height = kRows.size()};
    for (const std::string_view row : kRows) {
        for (const char dot : row)
            arrow.pixels.push_back(dot == '#' ? 0xFF000000 : dot == 'o' ? 0xFFFFFFFF : 0);
    }
    return arrow;
}
