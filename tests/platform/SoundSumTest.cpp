#include "platform/pulse/SoundSum.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;

TEST(SoundSum, WaitsForTheSlowerInputButNotForOneThatHasStopped) {
    CSoundSum sum(2, 3);
    const auto add = [&](std::size_t input, const std::vector<std::int16_t>& samples) {
        const std::span<const std::int16_t> complete = sum.Add(input, samples);
        return std::vector(complete.begin(), complete.end());
    };
    EXPECT_THAT(add(0, {1, 30000, 3}), IsEmpty());
    EXPECT_THAT(add(1, {10, 30000}), ElementsAre(11, INT16_MAX));
    EXPECT_THAT(add(0, {4, 5, 6}), ElementsAre(3, 4, 5, 6));
}
