#include "recorder/engine/sound/HearingClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr int kRate = 32'000;
// 40 ms of sound in each piece.
constexpr std::size_t kPieceSamples = 1280;

/// A moment of the simulation, as the sound system stamps it.
std::int64_t Samples(double ms) {
    return std::llround(ms * kRate / 1000);
}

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
    clock.Start(kRate);
    Placing placing;
    std::int64_t placed = 0;
    double leftOutMs = 0;
    const CHearingClock::Sink sink = [&](const std::int16_t* samples, std::size_t count,
                                         std::int64_t heardAt) {
        if (samples)
            placing.leads.push_back(static_cast<double>(heardAt - placed) * 1000 / kRate - leftOutMs);
        placed += static_cast<std::int64_t>(count);
    };
    const std::vector<std::int16_t> piece(kPieceSamples, 1000);
    const double pausedAt = arrival(pieces / 2);
    bool paused = false, resumed = pauseMs == 0;
    for (int n = 0; n < pieces; ++n) {
        if (!resumed && !paused && arrival(n) >= pausedAt) {
            clock.Pause(Samples(pausedAt));
            paused = true;
        }
        if (paused && !resumed && arrival(n) >= pausedAt + pauseMs) {
            clock.LeaveOut(Samples(pauseMs));
            leftOutMs = pauseMs;
            resumed = true;
        }
        clock.Add(piece, Samples(arrival(n)), sink);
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

// When the nth piece comes in from PipeWire's graph, which hands 40 ms pieces over seven 43 ms and one
// 21 ms apart, so that they are late by up to 19 ms as they come. Its device runs a little slow.
constexpr double kPipeWireSlow = 320.9 / 320;
double PipeWireArrival(int n, double latencyMs) {
    return latencyMs + (n / 8) * 320.9 + (n % 8 < 7 ? (n % 8 + 1) * 42.7 : 320.9);
}

/// How much of the sound heard in a pause is kept, and how much heard in the second before it is lost.
struct PauseCut {
    double keptOfPauseMs = 0;
    double lostBeforeMs = 0;
};

/// A recording paused from `fromMs` to `toMs` while the server hands its pieces over in PipeWire's
/// pattern, and the program is held up for `stallMs` around the pause and the resume, as on a busy machine.
PauseCut CutAtPause(double fromMs, double toMs, double stallMs) {
    constexpr double kLatencyMs = 3;
    const auto arrival = [&](int n) {
        const double on = PipeWireArrival(n, kLatencyMs);
        for (const double key : {fromMs, toMs}) {
            // What would have come in meanwhile comes in at once when the program goes on.
            const double stallFrom = key - stallMs / 2;
            if (on >= stallFrom && on < stallFrom + stallMs) return stallFrom + stallMs;
        }
        return on;
    };
    CHearingClock clock;
    clock.Start(kRate);
    // Each sample holds its number, less whole turns of 2^15, which where it lands tells apart.
    constexpr std::int64_t kTurn = 1 << 15;
    std::vector<bool> kept;
    const CHearingClock::Sink sink = [&](const std::int16_t* samples, std::size_t count, std::int64_t near) {
        if (!samples) return;
        for (std::size_t i = 0; i < count; ++i) {
            const std::int64_t guess = near + static_cast<std::int64_t>(i);
            std::int64_t number = guess - guess % kTurn + samples[i];
            if (number > guess + kTurn / 2) number -= kTurn;
            if (number < guess - kTurn / 2) number += kTurn;
            if (number >= std::ssize(kept)) kept.resize(static_cast<std::size_t>(number) + 1);
            kept[static_cast<std::size_t>(number)] = true;
        }
    };
    constexpr int kSeconds = 8;
    constexpr int kPieces = kSeconds * kRate / kPieceSamples;
    bool paused = false, resumed = false;
    std::int64_t received = 0;
    for (int n = 0; n < kPieces; ++n) {
        const double at = arrival(n);
        if (!paused && at >= fromMs) {
            clock.Pause(Samples(fromMs));
            paused = true;
        }
        if (!resumed && at >= toMs) {
            clock.LeaveOut(Samples(toMs - fromMs));
            resumed = true;
        }
        std::vector<std::int16_t> piece(kPieceSamples);
        for (auto& sample : piece) sample = static_cast<std::int16_t>(received++ % kTurn);
        clock.Add(piece, Samples(at), sink);
    }
    clock.Flush(sink);
    kept.resize(static_cast<std::size_t>(received));
    PauseCut cut;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const double heardMs = static_cast<double>(i) * 1000 / kRate * kPipeWireSlow;
        if (kept[i] && heardMs >= fromMs && heardMs < toMs) cut.keptOfPauseMs += 1000.0 / kRate;
        if (!kept[i] && heardMs >= fromMs - 1000 && heardMs < fromMs) cut.lostBeforeMs += 1000.0 / kRate;
    }
    return cut;
}

// What was heard in a pause stays out, and what was heard before it stays in, though both come in later,
// and later still on a busy machine, than the key that paused.
TEST(HearingClock, APauseLeavesOutWhatWasHeardInItAndNothingElse) {
    struct Stall {
        double ms;
        /// Off by no more than this at either end: the server's least delay and a sample's rounding, and
        /// where the program is held up, what that moves the origin by.
        double slackMs;
    };
    for (const Stall stall : {Stall{0, 5}, Stall{150, 15}}) {
        SCOPED_TRACE(stall.ms);
        const PauseCut cut = CutAtPause(3500, 5500, stall.ms);
        EXPECT_LT(cut.keptOfPauseMs, stall.slackMs);
        EXPECT_LT(cut.lostBeforeMs, stall.slackMs);
    }
}

// A server that hands its pieces over in a pattern, as PipeWire's graph does (seven a little late, one
// early), has them heard one after another all the same: where each lands does not follow the pattern.
TEST(HearingClock, PiecesThatComeInAPatternFollowOnAsTheyWereHeard) {
    const auto pattern = [](int n) { return PipeWireArrival(n, 70); };
    // That device runs a little slow, which the sound follows smoothly.
    EXPECT_LT(LargestStep(Place(pattern, 200).leads), 1.5);
    // Nor across a pause, which leaves out its time and nothing more.
    EXPECT_LT(LargestStep(Place(pattern, 200, 2000).leads), 1.5);
    // A device that is really slow is still followed.
    const auto slow = [](int n) { return 70 + (n + 1) * 40 / 0.7; };
    EXPECT_LT(LargestStep(Place(slow, 200).leads), 1.5);
}

}  // namespace
