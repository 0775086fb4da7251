#include "platform/pulse/SoundSum.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

class CSum {
public:
    explicit CSum(std::size_t inputs, std::size_t patience = 3) : m_sum(inputs, patience) {}

    /// A piece whose last sample came in at sample time `at`.
    std::vector<std::int16_t> Add(std::size_t input, std::int64_t at,
                                  const std::vector<std::int16_t>& samples) {
        const std::span<const std::int16_t> complete = m_sum.Add(input, samples, at);
        return {complete.begin(), complete.end()};
    }
    void Restart(std::size_t input) { m_sum.Restart(input); }

private:
    CSoundSum m_sum;
};

}  // namespace

TEST(SoundSum, WaitsForTheSlowerInputButNotForOneThatHasStopped) {
    CSum sum(2);
    EXPECT_THAT(sum.Add(0, 3, {1, 30000, 3}), IsEmpty());
    EXPECT_THAT(sum.Add(1, 2, {10, 30000}), ElementsAre(11, INT16_MAX));
    EXPECT_THAT(sum.Add(0, 6, {4, 5, 6}), ElementsAre(3, 4, 5, 6));
}

// The second input began two samples after the first: what the first delivered meanwhile does not
// put the second late.
TEST(SoundSum, LaysAnInputThatBeganLaterWhereItWasHeard) {
    CSum sum(2, 10);
    EXPECT_THAT(sum.Add(0, 4, {1, 2, 3, 4}), IsEmpty());
    EXPECT_THAT(sum.Add(1, 6, {100, 200, 300, 400}), ElementsAre(1, 2, 103, 204));
    EXPECT_THAT(sum.Add(0, 8, {5, 6, 7, 8}), ElementsAre(305, 406));
}

// A piece that brings what was heard before the time that the sum has handed on is cut to the time since.
TEST(SoundSum, LeavesOutWhatAnInputHeardBeforeTheSumBegan) {
    CSum sum(2, 2);
    EXPECT_THAT(sum.Add(0, 2, {1, 2}), IsEmpty());
    EXPECT_THAT(sum.Add(0, 5, {3, 4, 5}), ElementsAre(1, 2, 3, 4, 5));
    // Heard from -2 to 5: only the last sample is still to come.
    EXPECT_THAT(sum.Add(1, 6, {10, 20, 30, 40, 50, 60, 70, 80}), IsEmpty());
    EXPECT_THAT(sum.Add(0, 8, {6, 7, 8}), ElementsAre(86));
}

// A device that went away for a while and came back: the time between is silence, and what follows
// keeps its place against the other input.
TEST(SoundSum, LaysSilenceForTheTimeThatAnInputWasAway) {
    CSum one(1);
    EXPECT_THAT(one.Add(0, 2, {1, 2}), ElementsAre(1, 2));
    one.Restart(0);
    EXPECT_THAT(one.Add(0, 7, {3, 4}), ElementsAre(0, 0, 0, 3, 4));

    CSum two(2, 100);
    EXPECT_THAT(two.Add(0, 2, {1, 2}), IsEmpty());
    EXPECT_THAT(two.Add(1, 2, {10, 20}), ElementsAre(11, 22));
    two.Restart(0);
    two.Restart(1);
    // Both were away from 2 to 4.
    EXPECT_THAT(two.Add(1, 6, {30, 40}), IsEmpty());
    EXPECT_THAT(two.Add(0, 7, {3, 4, 5}), ElementsAre(0, 0, 33, 44));
}
