#include <gmock/gmock.h>

#include <csignal>
#include <fstream>
#include <thread>

#include "recorder/engine/FormatList.h"
#include "tests/support/Media.h"
#include "tests/support/recording/Canvas.h"
#include "tests/support/recording/RecorderDriver.h"

// Orvex on the Wayland test desktop: the screen as the compositor casts it, the chooser's answer kept, and
// each way of not getting the screen, or losing it, said in a box under the program's name.
namespace {

namespace fs = std::filesystem;

using namespace std::chrono_literals;

constexpr std::uint32_t kGreen = 0x20C040;
constexpr auto kLesson = 1500ms;

fs::path Home() {
    return std::getenv("HOME");
}

int ChooserShown() {
    std::ifstream log(Home() / "chooser.log");
    int lines = 0;
    for (std::string line; std::getline(log, line);) ++lines;
    return lines;
}

pid_t PidIn(const std::string& file) {
    std::ifstream in(Home() / file);
    pid_t pid = 0;
    in >> pid;
    return pid;
}

bool WaitForLength(const CRecorderDriver& orvex, double seconds) {
    return WaitUntil([&] {
        const std::vector<fs::path> files = orvex.Recordings();
        return !files.empty() && DurationSeconds(files.back()) >= seconds;
    });
}

/// A start that gets no screen says why in one box, leaves no file and gives the dialog back.
void ExpectStartRefused(CRecorderDriver& orvex) {
    ASSERT_TRUE(orvex.Press("F8"));
    EXPECT_TRUE(AnswerBox(kMessageTitle));
    EXPECT_THAT(orvex.Recordings(), testing::IsEmpty());
    EXPECT_TRUE(WaitForWindow(kRecorderTitle));
}

// Also where the session type is not set: the X server is an Xwayland, whose root window is black.
TEST(WaylandScreen, IsTheCompositorsAndIsChosenOnce) {
    CCanvas canvas;
    canvas.Fill(kGreen);
    for (int lesson = 0; lesson < 2; ++lesson) {
        CRecorderDriver orvex(kMp4H264);
        ASSERT_TRUE(orvex.Launch({"env", "-u", "XDG_SESSION_TYPE", "-u", "WAYLAND_DISPLAY"}));
        ASSERT_TRUE(orvex.Start());
        // An MP4 has no length before its index is written at the end.
        std::this_thread::sleep_for(kLesson);
        ASSERT_TRUE(orvex.Stop());
        const Picture picture = DecodePicture(orvex.Recordings().at(0));
        EXPECT_EQ(picture.width, canvas.Screen().width);
        EXPECT_GT(picture.Count(kGreen, 24), picture.width * picture.height / 2)
            << "not the compositor's screen";
        EXPECT_THAT(orvex.Profile().GetProfileString("screen", "token"), testing::Not(testing::IsEmpty()));
    }
    EXPECT_EQ(ChooserShown(), 2) << "each new Data.ini asks once";
}

TEST(WaylandScreen, ASecondStartWithTheTokenSkipsTheChooser) {
    CRecorderDriver orvex(kAviOwnCodec);
    ASSERT_TRUE(orvex.Launch());
    for (int lesson = 0; lesson < 2; ++lesson) {
        ASSERT_TRUE(orvex.Start());
        ASSERT_TRUE(WaitForLength(orvex, 1));
        ASSERT_TRUE(orvex.Stop());
    }
    EXPECT_EQ(ChooserShown(), 1);
    EXPECT_EQ(orvex.Recordings().size(), 2U);
}

TEST(WaylandScreen, ADeclinedChooserOrNoPortalRecordsNothing) {
    CRecorderDriver orvex(kMp4H264);
    ASSERT_TRUE(orvex.Launch());
    std::ofstream(Home() / "chooser") << "decline\n";
    ExpectStartRefused(orvex);
    fs::remove(Home() / "chooser");
    ASSERT_EQ(Execute({SOURCE_DIR "/tests/support/wayland/no-portal"}).exitCode, 0);
    ExpectStartRefused(orvex);
}

// As when the teacher stops sharing from the desktop's own indicator.
TEST(WaylandScreen, SharingThatEndsInTheLessonStopsItAndKeepsWhatWasRecorded) {
    CRecorderDriver orvex(kMp4H264);
    ASSERT_TRUE(orvex.Launch());
    ASSERT_TRUE(orvex.Start());
    std::this_thread::sleep_for(kLesson);
    ASSERT_EQ(kill(PidIn("screen-cast-portal.pid"), SIGUSR1), 0);
    // The file is closed before the box offers it.
    EXPECT_TRUE(WaitForWindow(kMessageTitle));
    const fs::path file = orvex.Recordings().at(0);
    EXPECT_GE(DurationSeconds(file), 1);
    EXPECT_EQ(DecodeErrors(file), "");
}

// As when the compositor crashes. Xwayland, which shows Orvex's windows, ends with it, so no box can say it:
// the lesson is closed as when an X server dies.
TEST(WaylandScreen, ACompositorThatEndsInTheLessonTakesOrvexWithItAndLeavesTheFileWhole) {
    CRecorderDriver orvex(kMp4H264);
    ASSERT_TRUE(orvex.Launch());
    ASSERT_TRUE(orvex.Start());
    std::this_thread::sleep_for(kLesson);
    ASSERT_EQ(kill(PidIn("compositor.pid"), SIGKILL), 0);
    ASSERT_TRUE(orvex.Process().Wait()) << "Orvex outlives its compositor";
    const fs::path file = orvex.Recordings().at(0);
    EXPECT_GE(DurationSeconds(file), 1);
    EXPECT_EQ(DecodeErrors(file), "");
}

}  // namespace
