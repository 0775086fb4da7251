#include "recorder/engine/sound/HearingClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr int kRate = 32'000;
// 40 ms of sound in each piece.
constexpr std::size_t kPieceSamples = 1280;

/// Where a piece's sound lies on the time line against when it was heard, less the pause: for each run of
/// sound placed, when it was heard less where it was put, in milliseconds.
struct Placing {
    std::vector<double> leads;
    double placedMs = 0;
};

/// Feeds `pieces` pieces, the nth of which comes in at `arrival(n)`, with a pause of `pauseMs` after the
/// first half, as the recording is paused and resumed.
Placing Place(const std::function<double(int)>& arrival, int pieces, double pauseMs = 0) {
    CHearingClock clock;
    clock.Start(kRate, 0);
    Placing placing;
    std::int64_t placed = 0;
    double leftOutMs = 0;
    const CHearingClock::Sink sink = [&](const std::int16_t* samples, std::size_t count, double heardAtMs) {
        if (samples) placing.leads.push_back(heardAtMs - leftOutMs - placed * 1000.0 / kRate);
        placed += static_cast<std::int64_t>(count);
    };
    const std::vector<std::int16_t> piece(kPieceSamples, 1000);
    const double pausedAt = arrival(pieces / 2);
    bool resumed = pauseMs == 0;
    for (int n = 0; n < pieces; ++n) {
        const bool paused = !resumed && arrival(n) >= pausedAt;
        if (paused && arrival(n) >= pausedAt + pauseMs) {
            clock.LeaveOut(pauseMs);
            leftOutMs = pauseMs;
            resumed = true;
        }
        clock.Add(piece, arrival(n), !paused || resumed, sink);
    }
    placing.placedMs = static_cast<double>(placed) * 1000 / kRate;
    return placing;
}

/// The largest step between one run's lead and the next, once the first second has settled.
double LargestStep(const std::vector<double>& leads) {
    constexpr std::size_t kSettled = 25;
    double largest = 0;
    for (std::size_t i = kSettled + 1; i < leads.size(); ++i)
        largest = std::max(largest, std::abs(leads[i] - leads[i - 1]));
    return largest;
}

// A server that hands its pieces over in a pattern, as PipeWire's graph does (seven a little late, one
// early), has them heard one after another all the same: where each lands does not follow the pattern.
TEST(HearingClock, PiecesThatComeInAPatternFollowOnAsTheyWereHeard) {
    const auto pattern = [](int n) {
        constexpr double kLatency = 70;
        return kLatency + (n / 8) * 320.9 + (n % 8 < 7 ? (n % 8 + 1) * 42.7 : 320.9);
    };
    // That device runs a little slow, which the sound follows smoothly.
    EXPECT_LT(LargestStep(Place(pattern, 200).leads), 1.5);
    // Nor across a pause, which leaves out its time and nothing more.
    EXPECT_LT(LargestStep(Place(pattern, 200, 2000).leads), 1.5);
    // A device that is really slow is still followed.
    const auto slow = [](int n) { return 70 + (n + 1) * 40 / 0.7; };
    EXPECT_LT(LargestStep(Place(slow, 200).leads), 1.5);
}

}  // namespace
