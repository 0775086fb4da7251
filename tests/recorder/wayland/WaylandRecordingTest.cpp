// Orvex on a Wayland desktop, whose screen comes from the compositor through the desktop portal and
// PipeWire: every format, read back by readers that we did not write or by our own decoder; the screen
// chosen once; and what the teacher is told when the screen cannot be had or goes away.

#include <gmock/gmock.h>
#include <signal.h>

#include <fstream>
#include <thread>

#include "recorder/engine/FormatList.h"
#include "tests/recorder/wayland/WaylandScene.h"

namespace {

namespace fs = std::filesystem;

const fs::path kHome = std::getenv("HOME");
const std::string kSupport = SOURCE_DIR "/tests/support/wayland/";

/// Each time the desktop's chooser was shown, what it answered.
std::vector<std::string> ChooserAnswers() {
    std::ifstream log(kHome / "chooser.log");
    std::vector<std::string> answers;
    for (std::string line; std::getline(log, line);) answers.push_back(line);
    return answers;
}

void DeclineInTheChooser() {
    std::ofstream(kHome / "chooser") << "decline\n";
}

/// As the teacher does from the desktop's sharing indicator.
void StopSharing() {
    pid_t chooser = 0;
    std::ifstream(kHome / "screen-cast-portal.pid") >> chooser;
    ASSERT_EQ(kill(chooser, SIGUSR1), 0);
}

/// How long a lesson lasts where only its end matters. An MP4 being written has no length to read yet.
constexpr auto kLesson = 1500ms;
constexpr double kLessonSeconds = 1.2;

bool HasSound(int formatIndex) {
    return formatIndex != kJpegSequence && formatIndex != kSwfOwnCodec && formatIndex != kSwfPictures;
}

std::string FormatName(const testing::TestParamInfo<int>& info) {
    constexpr std::array kNames = {"Avi",  "SwfOwnCodec", "FlvH264",        "Mp4",      "WmvVideo",
                                   "Jpeg", "SwfPictures", "FlvScreenVideo", "WmvScreen"};
    return kNames.at(info.param);
}

class WaylandRecordingOf : public testing::TestWithParam<int> {};

TEST_P(WaylandRecordingOf, AMovingWindowAndTheFourCornersWithCursorAndSound) {
    const int format = GetParam();
    CWaylandScene scene;
    MoveMouse(kPointer.x, kPointer.y);
    CRecorderDriver orvex(format);
    ASSERT_TRUE(orvex.Launch());
    const Area dialog = WindowArea(FindWindow(kRecorderTitle).value_or(0));
    ASSERT_TRUE(orvex.Start());
    std::this_thread::sleep_for(1s);
    scene.MoveWindow();
    std::this_thread::sleep_for(1s);
    if (!orvex.Stop()) {
        KeepScreenshot("wayland-no-offer-" + FormatName(testing::TestParamInfo<int>(format, 0)));
        FAIL() << "No offer to play after F10";
    }
    // Its dialog, back on show, would lie over the player.
    orvex.Process().Kill(SIGTERM);
    EXPECT_EQ(orvex.Process().Wait(), 0);

    const Picture last = LastPicture(format, orvex, scene.Screen());
    EXPECT_EQ(Mismatch(last, scene, kWindowTo), "");
    EXPECT_GT(last.Crop({kPointer.x - 2, kPointer.y - 2, 20, 24}).Count(0x000000, 60), 20)
        << "No cursor at its place";
    if (format == kAviOwnCodec || format == kSwfOwnCodec || format == kSwfPictures) return;

    const fs::path first = orvex.Recordings().front();
    // The window stands still for the first second.
    EXPECT_EQ(Mismatch(DecodePicture(first, 0.5), scene, kWindowFrom), "") << "at the start";
    // The compositor fades Orvex's dialog out after it has gone, and the lesson starts without it. A WMV's
    // first picture is at 1 ms; the second is a frame later.
    const Picture underDialog = DecodePicture(first, 0.05).Crop(dialog);
    EXPECT_GT(underDialog.Count(kBackgroundColour, kTolerance),
              underDialog.width * underDialog.height * 9 / 10)
        << "Orvex's dialog in the first picture";
    if (!HasSound(format)) return;
    EXPECT_GE(DurationSeconds(first), 2.5);
    EXPECT_GT(ToneLevel(DecodeSound(first), kMicrophoneHertz), 0.25);
}

INSTANTIATE_TEST_SUITE_P(Orvex, WaylandRecordingOf,
                         testing::Values(kAviOwnCodec, kSwfOwnCodec, kFlvH264, kMp4H264, kWmvVideo,
                                         kJpegSequence, kSwfPictures, kFlvScreenVideo, kWmvScreen),
                         FormatName);

TEST(OnWayland, IsChosenOnceAndThenTakenWithoutTheChooser) {
    const CWaylandScene scene;
    CRecorderDriver orvex(kMp4H264);
    for (int lesson = 0; lesson < 2; ++lesson) {
        SCOPED_TRACE(lesson == 0 ? "the first lesson" : "the second");
        ASSERT_TRUE(orvex.Launch());
        ASSERT_TRUE(orvex.Start());
        std::this_thread::sleep_for(kLesson);
        ASSERT_TRUE(orvex.Stop());
        orvex.Process().Kill(SIGTERM);
        EXPECT_EQ(orvex.Process().Wait(), 0);
        EXPECT_EQ(Mismatch(DecodePicture(orvex.Recordings().back()), scene, kWindowFrom), "");
        EXPECT_THAT(orvex.Profile().GetProfileString("screen", "token"), testing::Not(testing::IsEmpty()));
        // Were it asked again, the chooser would now refuse.
        DeclineInTheChooser();
    }
    EXPECT_THAT(ChooserAnswers(), testing::ElementsAre("granted"));
    EXPECT_THAT(orvex.Recordings(), testing::SizeIs(2));
}

/// One box under the program's name, no offer to play, no file, and the dialog back for another try.
void ExpectRefusedStart(CRecorderDriver& orvex, const std::string& screenshot) {
    ASSERT_TRUE(orvex.Launch());
    ASSERT_TRUE(orvex.Press("F8"));
    ASSERT_TRUE(WaitForWindow(kMessageTitle));
    KeepScreenshot(screenshot);
    EXPECT_FALSE(FindWindow(kOfferTitle));
    EXPECT_THAT(orvex.Recordings(), testing::IsEmpty());
    ASSERT_TRUE(AnswerBox(kMessageTitle));
    EXPECT_FALSE(FindWindow(kMessageTitle)) << "a second box";
    EXPECT_TRUE(WaitForWindow(kRecorderTitle));
    EXPECT_THAT(orvex.Recordings(), testing::IsEmpty());
    orvex.Process().Kill(SIGTERM);
    EXPECT_EQ(orvex.Process().Wait(), 0);
}

TEST(OnWayland, ADeclinedChooserAndAMissingPortalAreSaidAndLeaveNoFile) {
    const CWaylandScene scene;
    {
        SCOPED_TRACE("declined");
        CRecorderDriver orvex(kMp4H264);
        DeclineInTheChooser();
        ExpectRefusedStart(orvex, "wayland-declined");
        EXPECT_THAT(ChooserAnswers(), testing::ElementsAre("declined"));
    }
    {
        SCOPED_TRACE("no portal");
        ASSERT_EQ(Execute({kSupport + "no-portal"}).exitCode, 0);
        CRecorderDriver orvex(kAviOwnCodec);
        ExpectRefusedStart(orvex, "wayland-no-portal");
    }
}

TEST(OnWayland, SharingStoppedInMidLessonClosesTheFileAndSaysSo) {
    const CWaylandScene scene;
    for (const int format : {kMp4H264, kAviOwnCodec}) {
        SCOPED_TRACE(format == kMp4H264 ? "MP4" : "AVI");
        CRecorderDriver orvex(format);
        ASSERT_TRUE(orvex.Launch());
        ASSERT_TRUE(orvex.Start());
        std::this_thread::sleep_for(kLesson);
        StopSharing();
        ASSERT_TRUE(WaitForWindow(kMessageTitle));
        if (format == kMp4H264) KeepScreenshot("wayland-sharing-stopped");
        EXPECT_FALSE(FindWindow(kOfferTitle));
        ASSERT_TRUE(AnswerBox(kMessageTitle, "Escape"));
        EXPECT_FALSE(FindWindow(kMessageTitle)) << "a second box";

        const fs::path file = orvex.Recordings().at(0);
        EXPECT_GE(DurationSeconds(file), kLessonSeconds);
        // Read as a whole: for the MP4 also by its index, which a file cut short lacks.
        EXPECT_EQ(Mismatch(LastPicture(format, orvex, scene.Screen()), scene, kWindowFrom), "");
        orvex.Process().Kill(SIGTERM);
        EXPECT_EQ(orvex.Process().Wait(), 0);
    }
}

TEST(OnWayland, AnMp4GetsItsIndexWhenTheCompositorDiesAndTheNextOneRecordsAgain) {
    // No scene: the test would lose its own X connection, and with it its life.
    CRecorderDriver orvex(kMp4H264);
    ASSERT_TRUE(orvex.Launch());
    ASSERT_TRUE(orvex.Start());
    std::this_thread::sleep_for(kLesson);
    pid_t compositor = 0;
    std::ifstream(kHome / "compositor.pid") >> compositor;
    ASSERT_EQ(kill(compositor, SIGKILL), 0);
    // Xwayland, which shows Orvex's windows, ends with the compositor, and Orvex with it.
    EXPECT_TRUE(orvex.Process().Wait());
    const fs::path file = orvex.Recordings().at(0);
    EXPECT_GE(DurationSeconds(file), kLessonSeconds);
    EXPECT_EQ(DecodeErrors(file), "");

    ASSERT_EQ(Execute({kSupport + "compositor"}).exitCode, 0);
    const CWaylandScene scene;
    ASSERT_TRUE(orvex.Launch());
    ASSERT_TRUE(orvex.Start());
    std::this_thread::sleep_for(kLesson);
    ASSERT_TRUE(orvex.Stop());
    EXPECT_EQ(Mismatch(DecodePicture(orvex.Recordings().at(1)), scene, kWindowFrom), "");
}

TEST(OnWayland, IsTakenFromTheCompositorWhereOnlyXwaylandIsNamed) {
    const CWaylandScene scene;
    CRecorderDriver orvex(kMp4H264);
    // Only the X server tells: Debian's Xwayland has no XWAYLAND extension, but its outputs' names.
    ASSERT_TRUE(orvex.Launch({"env", "-u", "WAYLAND_DISPLAY", "-u", "XDG_SESSION_TYPE"}));
    ASSERT_TRUE(orvex.Start());
    std::this_thread::sleep_for(kLesson);
    ASSERT_TRUE(orvex.Stop());
    EXPECT_EQ(Mismatch(DecodePicture(orvex.Recordings().at(0)), scene, kWindowFrom), "") << "a black lesson";
}

}  // namespace
