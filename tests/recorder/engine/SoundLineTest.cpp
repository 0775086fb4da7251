#include "recorder/engine/sound/SoundLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

#include "tests/recorder/engine/SoundArrivals.h"

namespace {

/// One input of a simulated lesson.
struct Feed {
    /// When its nth piece comes in, in ms; nothing for one that its device never delivers.
    std::function<std::optional<double>(int)> arrival;
    /// What its sample number `n` holds.
    std::function<std::int16_t(std::int64_t n)> value;
    /// The device started anew with its nth piece.
    std::function<bool(int)> afresh = [](int) { return false; };
};

/// The time line as the line hands it on: each sample, whether anything was heard there, and the lead.
struct Landed {
    std::vector<std::int16_t> samples;
    std::vector<bool> heard;
    std::vector<std::int64_t> leads;

    std::int64_t Size() const { return std::ssize(samples); }
};

struct Pause {
    double fromMs = 0;
    double toMs = 0;
};

/// Feeds each input's pieces in the order that they come in, pausing as `pause` says, and flushes at
/// the end.
Landed Play(const std::vector<Feed>& feeds, int pieces, std::optional<Pause> pause = std::nullopt) {
    struct Arrival {
        double ms;
        std::size_t input;
        int n;
    };
    std::vector<Arrival> arrivals;
    for (std::size_t i = 0; i < feeds.size(); ++i) {
        for (int n = 0; n < pieces; ++n) {
            if (const std::optional<double> at = feeds[i].arrival(n)) arrivals.push_back({*at, i, n});
        }
    }
    std::ranges::stable_sort(arrivals, {}, &Arrival::ms);

    CSoundLine line;
    line.Start(kRate);
    Landed landed;
    const CSoundLine::Sink sink = [&](const std::int16_t* samples, std::size_t count, std::int64_t lead) {
        for (std::size_t i = 0; i < count; ++i) {
            landed.samples.push_back(samples ? samples[i] : 0);
            landed.heard.push_back(samples != nullptr);
            landed.leads.push_back(lead);
        }
    };
    bool paused = false, resumed = false;
    std::vector<std::int16_t> piece(kPieceSamples);
    for (const Arrival& arrival : arrivals) {
        if (pause && !paused && arrival.ms >= pause->fromMs) {
            line.Pause(ArrivalSamples(pause->fromMs));
            paused = true;
        }
        if (pause && !resumed && arrival.ms >= pause->toMs) {
            line.LeaveOut(ArrivalSamples(pause->toMs - pause->fromMs));
            resumed = true;
        }
        const Feed& feed = feeds[arrival.input];
        for (std::size_t i = 0; i < kPieceSamples; ++i)
            piece[i] = feed.value(static_cast<std::int64_t>(arrival.n) * std::ssize(piece) +
                                  static_cast<std::int64_t>(i));
        line.Add(arrival.input, piece, ArrivalSamples(arrival.ms), feed.afresh(arrival.n), sink);
    }
    line.Flush(sink);
    return landed;
}

/// Pieces of 40 ms that come in as their last sample is heard, `latencyMs` later.
std::function<std::optional<double>(int)> OnTime(double latencyMs = 3) {
    return [=](int n) { return std::optional<double>(latencyMs + (n + 1) * 40.0); };
}

std::function<std::int16_t(std::int64_t)> Constant(std::int16_t value) {
    return [=](std::int64_t) { return value; };
}

double Ms(std::int64_t samples) {
    return static_cast<double>(samples) * 1000 / kRate;
}

/// Where the time line first holds `value` from `fromMs` on, in ms; negative where it never does.
double FirstMs(const Landed& landed, std::int16_t value, double fromMs = 0) {
    for (auto i = static_cast<std::size_t>(ArrivalSamples(fromMs)); i < landed.samples.size(); ++i) {
        if (landed.samples[i] == value) return Ms(static_cast<std::int64_t>(i));
    }
    return -1;
}

/// How many ms of the time line between `fromMs` and `toMs` hold something else than `value`.
double OtherMs(const Landed& landed, std::int16_t value, double fromMs, double toMs) {
    std::int64_t other = 0;
    for (std::int64_t i = ArrivalSamples(fromMs); i < std::min(ArrivalSamples(toMs), landed.Size()); ++i)
        other += landed.samples[static_cast<std::size_t>(i)] != value;
    return Ms(other);
}

// The sum waits for the slower input, so that each sample holds both; one that has stopped delivering
// is waited for no longer than the line's patience, and the time goes on with the other alone.
TEST(SoundLine, WaitsForTheSlowerInputButNotForOneThatHasStopped) {
    const auto stops = [](int n) {
        return n < 50 ? std::optional<double>(25 + (n + 1) * 40.0) : std::nullopt;
    };
    const Landed landed = Play({{OnTime(), Constant(1)}, {stops, Constant(100)}}, 100);
    EXPECT_LT(OtherMs(landed, 101, 500, 1950), 1);
    EXPECT_LT(OtherMs(landed, 1, 2050, 3900), 1);
    EXPECT_NEAR(Ms(landed.Size()), 4000, 10);
}

// The second input begins a second after the first: what the first delivered meanwhile does not put
// the second late, and what the second heard before the time handed on is left out.
TEST(SoundLine, LaysAnInputThatBeganLaterWhereItWasHeard) {
    const auto later = [](int n) { return std::optional<double>(1003 + (n + 1) * 40.0); };
    const Landed landed = Play({{OnTime(), Constant(1)}, {later, Constant(100)}}, 100);
    const double both = FirstMs(landed, 101);
    EXPECT_GE(both, 1000);
    EXPECT_LE(both, 1045);
    EXPECT_LT(OtherMs(landed, 101, 1050, 3900), 1);
}

// A device that went away for a second and came back: the time between is silence, and what follows
// keeps its place, alone or against the other input.
TEST(SoundLine, LaysSilenceForTheTimeThatAnInputWasAway) {
    const auto away = [](int n) {
        return n >= 50 && n < 75 ? std::nullopt : std::optional<double>(3 + (n + 1) * 40.0);
    };
    const auto back = [](int n) { return n == 75; };
    const Landed alone = Play({{away, Constant(1), back}}, 100);
    EXPECT_NEAR(Ms(alone.Size()), 4000, 10);
    // Its sound is heard 3 ms before it comes in.
    EXPECT_LT(OtherMs(alone, 1, 310, 2000), 1);
    EXPECT_LT(OtherMs(alone, 0, 2005, 3000), 1);
    EXPECT_EQ(std::count(alone.heard.begin() + ArrivalSamples(2005),
                         alone.heard.begin() + ArrivalSamples(3000), true),
              0);
    EXPECT_LT(OtherMs(alone, 1, 3005, 4000), 1);

    const Landed two = Play({{away, Constant(1), back}, {OnTime(5), Constant(100)}}, 100);
    EXPECT_LT(OtherMs(two, 101, 310, 2000), 1);
    EXPECT_LT(OtherMs(two, 100, 2005, 3000), 1);
    EXPECT_LT(OtherMs(two, 101, 3005, 4000), 1);
}

// A recorder stopped for a second gets all that both inputs kept, one input's after the other's: each
// keeps its place, and no time is handed on with one of them missing.
TEST(SoundLine, KeepsBothInputsInPlaceThroughAStop) {
    const auto kept = [](double afterMs) {
        return [=](int n) {
            const double on = afterMs + (n + 1) * 40.0;
            return std::optional<double>(on > 2000 && on < 3000 ? 3000 + afterMs : on);
        };
    };
    const Landed landed = Play({{kept(3), Constant(1)}, {kept(5), Constant(100)}}, 100);
    EXPECT_LT(OtherMs(landed, 101, 320, 3950), 1);
    EXPECT_NEAR(Ms(landed.Size()), 4000, 10);
}

/// Each sample holds its number, less whole turns of 2^15, which where it lands tells apart.
constexpr std::int64_t kTurn = 1 << 15;

std::int16_t Numbered(std::int64_t n) {
    return static_cast<std::int16_t>(n % kTurn);
}

/// For each sample kept, its number, and how much later the picture shows it than it was heard, in ms.
struct Kept {
    std::vector<bool> numbers;
    /// By where it lands on the time line.
    std::vector<double> lateMs;
};

Kept Numbers(const Landed& landed, std::int64_t received, std::optional<Pause> pause, double latencyMs,
             double slow) {
    Kept kept;
    kept.numbers.resize(static_cast<std::size_t>(received));
    for (std::int64_t at = 0; at < landed.Size(); ++at) {
        const auto i = static_cast<std::size_t>(at);
        if (!landed.heard[i]) continue;
        // When the picture shows this sample, on the clock that heard it.
        std::int64_t shown = at + landed.leads[i];
        if (pause && shown >= ArrivalSamples(pause->fromMs))
            shown += ArrivalSamples(pause->toMs - pause->fromMs);
        std::int64_t number = shown - shown % kTurn + landed.samples[i];
        if (number > shown + kTurn / 2) number -= kTurn;
        if (number < shown - kTurn / 2) number += kTurn;
        if (number < 0 || number >= received) continue;
        kept.numbers[static_cast<std::size_t>(number)] = true;
        const double heardMs = Ms(number) * slow + latencyMs;
        kept.lateMs.push_back(Ms(shown) - heardMs);
    }
    return kept;
}

/// A lesson of eight seconds paused from `fromMs` to `toMs`, whose pieces come in at `arrival(n)`, less
/// `latencyMs`, from a device whose clock takes `slow` ms for each of the system's; and the program is
/// held up for `stallMs` around the pause and the resume, as on a busy machine.
struct Lesson {
    std::function<double(int)> arrival;
    double slow = 1;
    double latencyMs = 3;
};

Kept PausedLesson(const Lesson& lesson, double fromMs, double toMs, double stallMs) {
    const auto arrival = [=](int n) {
        const double on = lesson.arrival(n);
        for (const double key : {fromMs, toMs}) {
            // What would have come in meanwhile comes in at once when the program goes on.
            const double stallFrom = key - stallMs / 2;
            if (on >= stallFrom && on < stallFrom + stallMs)
                return std::optional<double>(stallFrom + stallMs);
        }
        return std::optional<double>(on);
    };
    constexpr int kPieces = 8 * kRate / kPieceSamples;
    const Pause pause{fromMs, toMs};
    const Landed landed = Play({{arrival, Numbered}}, kPieces, pause);
    return Numbers(landed, kPieces * static_cast<std::int64_t>(kPieceSamples), pause, lesson.latencyMs,
                   lesson.slow);
}

/// PipeWire's graph, which hands 40 ms pieces over in a pattern from a device that runs a little slow.
const Lesson kPipeWire{[](int n) { return PipeWireArrival(n, 3); }, kPipeWireSlow};

// What was heard in a pause stays out, and what was heard before it stays in, though both come in later,
// and later still on a busy machine, than the key that paused.
TEST(SoundLine, APauseLeavesOutWhatWasHeardInItAndNothingElse) {
    struct Stall {
        double ms;
        /// Off by no more than this at either end: the server's least delay and a sample's rounding, and
        /// where the program is held up, what that moves the origin by.
        double slackMs;
    };
    for (const Stall stall : {Stall{0, 5}, Stall{150, 15}}) {
        SCOPED_TRACE(stall.ms);
        const Kept kept = PausedLesson(kPipeWire, 3500, 5500, stall.ms);
        double keptOfPauseMs = 0, lostBeforeMs = 0;
        for (std::size_t i = 0; i < kept.numbers.size(); ++i) {
            const double heardMs = Ms(static_cast<std::int64_t>(i)) * kPipeWireSlow;
            if (kept.numbers[i] && heardMs >= 3500 && heardMs < 5500) keptOfPauseMs += 1000.0 / kRate;
            if (!kept.numbers[i] && heardMs >= 2500 && heardMs < 3500) lostBeforeMs += 1000.0 / kRate;
        }
        EXPECT_LT(keptOfPauseMs, stall.slackMs);
        EXPECT_LT(lostBeforeMs, stall.slackMs);
    }
}

// The picture follows the sound of a device whose clock is slower than the system's, and of a server
// that hands its pieces over in a pattern: each sample is shown within the largest lead of when it was
// heard, before a pause and after it alike, with no step of a frame after the resume.
TEST(SoundLine, ShowsEachSampleWithinTheLargestLeadOfWhenItWasHeard) {
    // A sound card a hundredth slow, whose pieces come in on time by its own clock.
    const Lesson slow{[](int n) { return 3 + (n + 1) * 40 * 1.01; }, 1.01};
    for (const Lesson& lesson : {kPipeWire, slow}) {
        SCOPED_TRACE(lesson.slow);
        const Kept kept = PausedLesson(lesson, 3500, 5500, 0);
        ASSERT_FALSE(kept.lateMs.empty());
        const auto [least, most] = std::ranges::minmax(kept.lateMs);
        // Early by as much as the device has drifted since the picture last followed it, and late by the
        // server's least delay.
        EXPECT_GE(least, -CSoundLine::kLargestLeadMs - 5);
        EXPECT_LE(most, 5);
    }
}

}  // namespace
