// Orvex on an X server that ends in the middle of a lesson, as at a logout or when the server crashes, and
// an Orvex that stands still.
#include <gmock/gmock.h>

#include <thread>

#include "recorder/engine/FormatList.h"
#include "tests/support/XServer.h"
#include "tests/support/recording/RecorderDriver.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kDeaths = 5;
constexpr auto kLesson = 1500ms;
constexpr auto kLongestEnd = 2s;
constexpr auto kStandingStill = 300ms;

/// A film over most of the screen, so that the capture is busy when the server goes.
Command Film() {
    return {"ffplay",
            "-loglevel",
            "quiet",
            "-f",
            "lavfi",
            "-i",
            "testsrc2=size=800x600:rate=15",
            "-window_title",
            "film",
            "-left",
            "0",
            "-top",
            "0",
            "-noborder",
            "-an"};
}

/// Whole: it was closed, so that a reader that we did not write finds every frame by its index, and its
/// header gives the length of the lesson.
void ExpectWhole(const fs::path& file, int formatIndex) {
    EXPECT_GE(DurationSeconds(file), 1);
    EXPECT_GT(ToneLevel(DecodeSound(file), kMicrophoneHertz), 0.25);
    if (formatIndex == kAviOwnCodec) {
        // ffmpeg cannot decode our own codec, but it reads the container.
        EXPECT_THAT(std::string(AsText(ReadFile(file))), testing::HasSubstr("idx1"));
        EXPECT_GE(std::stoi(Probe(file, "stream=nb_read_packets")), 10);
    } else {
        EXPECT_EQ(DecodeErrors(file), "");
    }
}

struct Death {
    const char* name;
    int formatIndex;
    int signal;
};

class AnXServerThatDies : public testing::TestWithParam<Death> {};

TEST_P(AnXServerThatDies, TakesOrvexWithItAndLeavesTheFileWholeAndTheNextOrvexStarts) {
    CRecorderDriver orvex(GetParam().formatIndex);
    for (int death = 0; death <= kDeaths; ++death) {
        SCOPED_TRACE(death);
        CXServer server;
        const CProcess film(Film());
        ASSERT_TRUE(WaitForWindow("^film$"));
        ASSERT_TRUE(orvex.Launch()) << "Orvex does not start";
        if (death == kDeaths) break;
        ASSERT_TRUE(orvex.Start());
        const fs::path file = orvex.Recordings().back();
        std::this_thread::sleep_for(kLesson);

        // When the machine stands still as the server goes, the capture thread is the first to notice.
        const bool standsStill = death % 2 == 1;
        if (standsStill) orvex.Process().Kill(SIGSTOP);
        ASSERT_TRUE(server.End(GetParam().signal));
        if (standsStill) {
            // Longer than a frame, so that a tick is due when it goes on.
            std::this_thread::sleep_for(kStandingStill);
            orvex.Process().Kill(SIGCONT);
        }
        const Clock::time_point ended = Clock::now();
        ASSERT_TRUE(orvex.Process().Wait(5 * kLongestEnd)) << "Orvex outlives its X server";
        EXPECT_LT(Clock::now() - ended, kLongestEnd);
        ExpectWhole(file, GetParam().formatIndex);
    }
}

INSTANTIATE_TEST_SUITE_P(Orvex, AnXServerThatDies,
                         testing::Values(Death{"AviCrash", kAviOwnCodec, SIGKILL},
                                         Death{"AviLogout", kAviOwnCodec, SIGTERM},
                                         Death{"Mp4Crash", kMp4H264, SIGKILL},
                                         Death{"Mp4Logout", kMp4H264, SIGTERM}),
                         [](const auto& info) { return info.param.name; });

// A recorder that stands still (SIGSTOP), idle or with its lesson, keeps its lock and its keys but answers
// nobody. The next start takes its place and its keys, and the old one leaves once it goes on.
struct Hang {
    const char* name;
    /// None: it stands still idle.
    std::optional<int> formatIndex;
};

class AHungRecorder : public testing::TestWithParam<Hang> {};

TEST_P(AHungRecorder, GivesItsKeysToTheNextStartAndLeavesWithItsLessonWholeWithoutActingOnThem) {
    const std::optional<int> recording = GetParam().formatIndex;
    CRecorderDriver stuck(recording.value_or(kAviOwnCodec)), next(kAviOwnCodec);
    ASSERT_TRUE(stuck.Launch());
    if (recording) {
        ASSERT_TRUE(stuck.Start());
        std::this_thread::sleep_for(kLesson);
    }
    stuck.Process().Kill(SIGSTOP);

    ASSERT_TRUE(next.Launch());
    EXPECT_EQ(Execute({next.Program()}).exitCode, 0);
    EXPECT_TRUE(next.Process().IsRunning());
    ASSERT_TRUE(next.Start()) << "F8 does not reach the new recorder";
    std::this_thread::sleep_for(kLesson);
    ASSERT_TRUE(next.Stop()) << "F10 does not reach the new recorder";
    ExpectWhole(next.Recordings().at(0), kAviOwnCodec);

    // The keys pressed meanwhile were the new one's; the old one acts on none of them.
    stuck.Process().Kill(SIGCONT);
    ASSERT_TRUE(stuck.Process().Wait(kLongestEnd)) << "the replaced recorder stays";
    EXPECT_EQ(stuck.Recordings().size(), recording ? 1U : 0U);
    if (recording) ExpectWhole(stuck.Recordings().at(0), *recording);
    EXPECT_FALSE(FindWindow(kOfferTitle));
    EXPECT_TRUE(next.Process().IsRunning());
    ASSERT_TRUE(next.Start());
    ASSERT_TRUE(next.Stop());
}

// Only a lock file of another start in its place means that it has been replaced.
TEST(Orvex, StaysWhenItsLockFileIsGoneWithNoneInItsPlace) {
    CRecorderDriver orvex;
    ASSERT_TRUE(orvex.Launch());
    ASSERT_TRUE(fs::remove(fs::path(std::getenv("XDG_RUNTIME_DIR")) / "Orvex.lock"));
    std::this_thread::sleep_for(kStandingStill);
    EXPECT_TRUE(orvex.Process().IsRunning());
    ASSERT_TRUE(orvex.Start());
    ASSERT_TRUE(orvex.Stop());
}

INSTANTIATE_TEST_SUITE_P(Orvex, AHungRecorder,
                         testing::Values(Hang{"Idle", std::nullopt}, Hang{"RecordingAvi", kAviOwnCodec},
                                         Hang{"RecordingMp4", kMp4H264}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
