#include "shared/Rescale.h"

#include <gtest/gtest.h>

namespace {

TEST(Rescale, RoundsEachWayOnBothSidesOfZero) {
    using enum Rounding;
    const struct {
        std::int64_t value, to, from;
        Rounding rounding;
        std::int64_t expected;
    } cases[] = {
        // Exact results need no rounding.
        {3, 1000, 10, Down, 300},
        {-3, 1000, 10, Up, -300},
        // 1000 / 12 = 83.33
        {1, 1000, 12, Down, 83},
        {1, 1000, 12, Up, 84},
        {1, 1000, 12, Nearest, 83},
        {-1, 1000, 12, Down, -84},
        {-1, 1000, 12, Up, -83},
        {-1, 1000, 12, Nearest, -83},
        // Halves go away from zero.
        {1, 1, 2, Nearest, 1},
        {-1, 1, 2, Nearest, -1},
        {3, 1, 2, Down, 1},
        {-3, 1, 2, Down, -2},
        // A negative denominator turns the sign of the result, not the rounding.
        {1, 1000, -12, Down, -84},
        // An hour's 100 ns steps as samples at 48 kHz: the product needs more than 64 bits.
        {36'000'000'000, 48'000, 10'000'000, Nearest, 172'800'000},
        {INT64_MAX, 2, 4, Down, INT64_MAX / 2},
    };
    for (const auto& [value, to, from, rounding, expected] : cases) {
        EXPECT_EQ(Rescale(value, to, from, rounding), expected)
            << value << " x " << to << " / " << from << ", rounding " << static_cast<int>(rounding);
    }
}

}  // namespace
