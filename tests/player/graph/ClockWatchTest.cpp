/*
 * Feeds a clock watch with readings of a stream's clock and of the wall, both in nanoseconds, and
 * checks after each one whether it reports a leap. A table tells most of the stories, each with a
 * fresh watch, because an answer can depend on the readings before it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "player/graph/ClockWatch.h"

namespace {

constexpr std::int64_t kSecond = 1'000'000'000;
// Where the sound server's client library left a stream's time after a seek on a busy machine.
constexpr std::uint64_t kLeftFarAhead = 15'391'735'072'612'335'616U;

struct Step {
    int source;
    std::uint64_t clock;
    std::int64_t wall;
    bool leapt;
};

struct Story {
    const char* name;
    std::vector<Step> steps;
};

}  // namespace

TEST(ClockWatch, SeesOnlyAClockThatRanAheadOfTheWall) {
    // Between its last two readings the clock that catches up gains 9 s in 1 s, yet since the
    // first it has gained 9 s in 10, which is no leap. Going from 3 s back to 1 s is one.
    const Story stories[] = {
        {"keeps pace",
         {{1, 0, 0, false}, {1, kSecond / 2, kSecond / 2, false}, {1, kSecond, kSecond, false}}},
        // A sound clock stands while paused, and a held-up reading runs ahead for a moment.
        {"stands and catches up",
         {{1, 5 * kSecond, 0, false},
          {1, 5 * kSecond, 9 * kSecond, false},
          {1, 14 * kSecond, 10 * kSecond, false}}},
        {"another clock", {{1, 1000 * kSecond, 0, false}, {2, 3 * kSecond, kSecond, false}}},
        {"far ahead",
         {{1, 3 * kSecond, 0, false},
          {1, kLeftFarAhead, kSecond / 2, true},
          {1, kLeftFarAhead, kSecond, true}}},
        {"far ahead from the start", {{1, kLeftFarAhead, 0, true}}},
        {"a few minutes ahead", {{1, 3 * kSecond, 0, false}, {1, 300 * kSecond, kSecond, true}}},
        {"back", {{1, 3 * kSecond, 0, false}, {1, kSecond, kSecond, true}}},
    };
    for (const Story& story : stories) {
        SCOPED_TRACE(story.name);
        CClockWatch watch;
        // The address stands for the clock's identity, and the values are of no account.
        const int sources[3] = {};
        for (const Step& step : story.steps)
            EXPECT_EQ(watch.Leapt(&sources[step.source], step.clock, step.wall), step.leapt);
    }
}

TEST(ClockWatch, ForgetsItsLastReading) {
    CClockWatch watch;
    const int source = 0;
    EXPECT_FALSE(watch.Leapt(&source, 3 * kSecond, 0));
    // Without this, 2997 s gained in one second would be a leap.
    watch.Forget();
    EXPECT_FALSE(watch.Leapt(&source, 3000 * kSecond, kSecond));
}
