#include "recorder/engine/sound/HearingClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "tests/recorder/engine/SoundArrivals.h"

namespace {

/// For each run that the clock hands on, how much later than the samples before it it was heard, in ms.
std::vector<double> Leads(const std::function<double(int)>& arrival, int pieces) {
    CHearingClock clock;
    clock.Start(kRate);
    std::vector<double> leads;
    std::int64_t before = 0;
    const CHearingClock::Sink sink = [&](std::span<const std::int16_t> samples, std::int64_t heardAt) {
        leads.push_back(static_cast<double>(heardAt - before) * 1000 / kRate);
        before += std::ssize(samples);
    };
    const std::vector<std::int16_t> piece(kPieceSamples, 1000);
    for (int n = 0; n < pieces; ++n) clock.Add(piece, ArrivalSamples(arrival(n)), sink);
    return leads;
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
// early), has them heard one after another all the same: when each was heard does not follow the pattern.
TEST(HearingClock, PiecesThatComeInAPatternAreHeardOneAfterAnother) {
    const auto pattern = [](int n) { return PipeWireArrival(n, 70); };
    // That device runs a little slow, which the clock follows smoothly.
    EXPECT_LT(LargestStep(Leads(pattern, 200)), 1.5);
    // A device that is really slow, by a fiftieth, is still followed, by so much for each piece.
    const auto slow = [](int n) { return 70 + (n + 1) * 40 * 1.02; };
    EXPECT_LT(LargestStep(Leads(slow, 200)), 1.5);
}

}  // namespace
