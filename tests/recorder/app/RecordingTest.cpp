/*
 * Runs the recorder as a process of its own, works it by key presses and dialog answers, and
 * judges it by the files on the disk and the windows on the screen. A test usually sets up the
 * canvas, profile or folders, launches the recorder, starts a recording, waits for a length or a
 * box, and decodes the file after the stop. The waits poll, as the recorder, the window manager
 * and the player each answer in their own time. Some tests also mount disks, rename folders or
 * stop processes, and there the order of the steps carries the test.
 */
#include <gmock/gmock.h>
#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/x11/X11Backend.h"
#include "recorder/engine/FormatList.h"
#include "tests/recorder/Variants.h"
#include "tests/support/recording/Canvas.h"
#include "tests/support/recording/Lesson.h"
#include "tests/support/recording/RecorderDriver.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The two areas lie apart, the first ending at column 640 and the second starting at 880, so a
// cursor parked in the second cannot disturb a comparison of the slide in the first.
constexpr Area kBoard{0, 0, 640, 480};
constexpr Area kAroundCursor{880, 580, 64, 64};

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// Waits until the recording, as it lies on the disk now, is this long.
bool WaitForLength(const CRecorderDriver& orvex, double seconds) {
    // The folder may not exist before the first recording, so it is checked before it is listed.
    // The last file listed is the one measured; earlier recordings do not satisfy the wait.
    return WaitUntil([&] {
        if (!fs::exists(orvex.OutputFolder())) return false;
        const std::vector<fs::path> files = orvex.Recordings();
        return !files.empty() && DurationSeconds(files.back()) >= seconds;
    });
}

// The parameter brings the format to record in, the way to read its last picture and the least
// likeness to ask of it, so a lossy format can be held to a lower bound than an exact one.
class RecordingOf : public testing::TestWithParam<Variant> {};

TEST_P(RecordingOf, AChangingScreenHasItsPictureCursorAndSound) {
    CCanvas canvas;
    CRecorderDriver orvex(GetParam().formatIndex);
    canvas.Show(Slide(0, kBoard.width, kBoard.height));
    ASSERT_TRUE(orvex.Launch());
    // Taken before the start key and read again after the stop, so the span encloses the whole
    // recording and is a true upper bound for its length.
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(orvex.Start());
    std::this_thread::sleep_for(1s);
    // A second slide replaces the first one second in, so a recording that kept only its opening
    // picture fails the comparison below.
    const Picture last = Slide(1, kBoard.width, kBoard.height);
    canvas.Show(last);
    // A plain grey ground for the cursor: its channels are 128 away from black, beyond the
    // tolerance of 60 used below, so the dark pixels counted there come from the cursor and not
    // from the patch.
    canvas.Show(Picture::Filled(kAroundCursor.width, kAroundCursor.height, 0x808080), kAroundCursor.x,
                kAroundCursor.y);
    MoveMouse(kAroundCursor.x + 20, kAroundCursor.y + 20);
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(orvex.Stop());
    const double longest = SecondsSince(start);

    const fs::path file = orvex.Recordings().at(0);
    const Picture picture = GetParam().lastPicture(file);
    EXPECT_EQ(picture.width, canvas.Screen().width);
    EXPECT_EQ(picture.height, canvas.Screen().height);
    EXPECT_GE(Psnr(picture.Crop(kBoard), last), GetParam().leastPsnr);
    EXPECT_GT(picture.Crop(kAroundCursor).Count(0x000000, 60), 20) << "No cursor";
    // The two sleeps add up to 3 seconds; asking for 2 leaves one second for a slow start.
    EXPECT_THAT(DurationSeconds(file), testing::AllOf(testing::Ge(2), testing::Le(longest)));
    EXPECT_GT(ToneLevel(DecodeSound(file), kMicrophoneHertz), 0.25);
}

INSTANTIATE_TEST_SUITE_P(Orvex, RecordingOf, testing::ValuesIn(Variants()), VariantName);

TEST(Orvex, AsksBeforeItStartsPausesAndHandsTheFileToThePlayer) {
    CRecorderDriver orvex;
    orvex.Profile().WriteProfileInt("Ravlin", "tip", 0);
    const fs::path player = orvex.Program().parent_path() / "Talvin/Talvin";
    // Removing a link does not follow it, so the script below goes into a fresh folder and not
    // into whatever the path led to before.
    fs::remove(player.parent_path());
    fs::create_directory(player.parent_path());
    // This script takes the player's place and writes each argument with a bar behind it. One path
    // with a space in it gives "a b|", two arguments give "a|b|", so a split path or an extra
    // argument shows. The file name is relative, so it also tells in which folder the player was
    // started.
    WriteFile(player, AsBytes("#!/bin/sh\nprintf '%s|' \"$@\" >played\n"));
    fs::permissions(player, fs::perms::owner_all);
    ASSERT_TRUE(orvex.Launch());

    PressKey("F8");
    ASSERT_TRUE(AnswerBox(kConfirmTitle, "Escape"));
    EXPECT_THAT(orvex.Recordings(), testing::IsEmpty());
    // The next F8 comes with both locks toggled. X11 counts them as modifiers, and a key grabbed
    // without regard to them would not be reported.
    PressKey("Num_Lock");
    PressKey("Caps_Lock");
    PressKey("F8");
    ASSERT_TRUE(AnswerBox(kConfirmTitle));
    ASSERT_TRUE(WaitForNoWindow(kRecorderTitle));
    ASSERT_TRUE(WaitForLength(orvex, 1));

    const fs::path file = orvex.Recordings().at(0);
    PressKey("F9");
    // Data still on its way may be written shortly after F9, so the check repeats until the size
    // holds still for 700 ms.
    EXPECT_TRUE(WaitUntil([&] {
        const auto size = file_size(file);
        std::this_thread::sleep_for(700ms);
        return file_size(file) == size;
    }));
    PressKey("F8");
    // The length is read once, during the pause, and the wait asks for half a second more, which
    // only a resumed recording reaches.
    ASSERT_TRUE(WaitForLength(orvex, DurationSeconds(file) + 0.5));
    ASSERT_TRUE(orvex.Stop(true));
    EXPECT_TRUE(WaitUntil(
        [&] { return AsText(ReadFile(player.parent_path() / "../played")) == file.native() + '|'; }));
}

// On a busy machine Qt may not yet know where the dialog's frame is when F8 comes: here Orvex stands still
// while the dialog is moved, as it may while the window manager frames it at its start. And the window
// manager may take a moment to take the frame away. The first frame still shows only the screen.
TEST(Orvex, LeavesItsDialogOutOfTheFirstFrameWhereverQtThinksTheDialogIs) {
    constexpr auto kWindowManagerHeldUp = 150ms;
    const char* windowManagerPid = std::getenv("DESKTOP_WINDOW_MANAGER_PID");
    ASSERT_NE(windowManagerPid, nullptr);
    // The test needs the window manager's process id from the environment, because it stops and
    // continues that process itself.
    const pid_t windowManager = std::stoi(windowManagerPid);
    const CCanvas canvas;
    // The count at the end asks for exact black without a tolerance, so the format has to be a
    // lossless one.
    CRecorderDriver orvex(kFlvScreenVideo);
    MoveMouse(kAroundCursor.x + 20, kAroundCursor.y + 20);
    ASSERT_TRUE(orvex.Launch());
    const WindowId dialog = FindWindow(kRecorderTitle, orvex.Process().Id()).value_or(0);

    // From here until SIGCONT the recorder handles no event, so it learns of the move no earlier
    // than of the F8 that waits behind it.
    orvex.Process().Kill(SIGSTOP);
    Execute({"xdotool", "windowmove", std::to_string(dialog), "100", "100"});
    // Moving a managed window is the window manager's work, so the move must be seen done before
    // that process is stopped in turn.
    EXPECT_TRUE(WaitUntil([&] { return WindowArea(dialog).x == 100; }));
    kill(windowManager, SIGSTOP);
    PressKey("F8");
    orvex.Process().Kill(SIGCONT);
    // The recorder runs again while the window manager still stands, so for 150 ms nobody takes
    // the dialog's frame away. The manager must then continue, or the desktop stays without one.
    std::this_thread::sleep_for(kWindowManagerHeldUp);
    kill(windowManager, SIGCONT);
    ASSERT_TRUE(WaitForNoWindow(kRecorderTitle));
    ASSERT_TRUE(WaitForLength(orvex, 0.5));
    ASSERT_TRUE(orvex.Stop());

    Picture first = DecodePicture(orvex.Recordings().at(0), 0);
    ASSERT_EQ(first.width, canvas.Screen().width);
    // The cursor may be in the picture, so its patch is blacked out. Each remaining pixel must be
    // 0, as the canvas was given nothing to show; a trace of the dialog or its frame breaks the
    // equality.
    first.Fill(kAroundCursor, 0);
    EXPECT_EQ(first.Count(0), first.width * first.height);
}

TEST(Orvex, ARecordingSurvivesTheNextOneALogoutAndAKill) {
    CCanvas canvas;
    CRecorderDriver orvex;
    const Picture slide = Slide(2, kBoard.width, kBoard.height);
    canvas.Show(slide);
    MoveMouse(kAroundCursor.x, kAroundCursor.y);
    // The first round makes two recordings, the second of them ended by SIGTERM, and the second
    // round makes one that SIGKILL cuts off: three files in all.
    for (const int signal : {SIGTERM, SIGKILL}) {
        ASSERT_TRUE(orvex.Launch());
        ASSERT_TRUE(orvex.Start());
        ASSERT_TRUE(WaitForLength(orvex, 1.5));
        if (signal == SIGTERM) {
            PressKey("F10");
            ASSERT_TRUE(WaitForWindow(kOfferTitle));
            // The offer to play the first recording is still unanswered here, so this also starts
            // a recording over an open box.
            ASSERT_TRUE(orvex.Start());
            ASSERT_TRUE(WaitForLength(orvex, 1.5));
        }
        orvex.Process().Kill(signal);
        // SIGTERM can be handled and must end in a normal exit with 0. SIGKILL cannot, and is
        // reported as 128 + 9 = 137.
        EXPECT_EQ(orvex.Process().Wait(), signal == SIGTERM ? 0 : 128 + SIGKILL);
    }
    ASSERT_THAT(orvex.Recordings(), testing::SizeIs(3));
    for (const fs::path& file : orvex.Recordings()) {
        EXPECT_GE(std::stoi(Probe(file, "stream=nb_read_packets")), 5);
        EXPECT_GT(Psnr(Variants()[0].lastPicture(file).Crop(kBoard), slide), 35);
        EXPECT_GT(ToneLevel(DecodeSound(file), kMicrophoneHertz), 0.25);
    }
}

TEST(Orvex, AnMp4GetsItsIndexWhenTheXServerDies) {
    // A server of its own, so that killing it leaves the desktop of the other tests running. It
    // must answer before the recorder is launched on it.
    CProcess xvfb({"Xvfb", ":1", "-nolock", "-noreset", "-screen", "0", "640x480x24"});
    setenv("DISPLAY", ":1", 1);
    ASSERT_TRUE(WaitUntil(HasX11Display));
    CRecorderDriver orvex(kMp4H264);
    ASSERT_TRUE(orvex.Launch());
    ASSERT_TRUE(orvex.Start());
    const fs::path file = orvex.Recordings().at(0);
    // An MP4 has no length before its index is written, so the wait goes by bytes and not by
    // WaitForLength.
    ASSERT_TRUE(WaitUntil([&] { return file_size(file) > 10'000; }));
    xvfb.Kill();
    EXPECT_TRUE(orvex.Process().Wait());
    EXPECT_GT(DurationSeconds(file), 0);
    EXPECT_EQ(DecodeErrors(file), "");
}

/// Whether a player runs that was given this file.
bool IsPlaying(const fs::path& file) {
    for (const fs::path& process : fs::directory_iterator("/proc")) {
        const std::string command(AsText(ReadFile(process / "cmdline")));
        // Zero bytes part the arguments in cmdline, so program and path are sought one by one in
        // the same process. A folder's path also matches, as it begins the path of a file inside
        // it.
        if (command.find("Talvin/Talvin") != std::string::npos &&
            command.find(file.native()) != std::string::npos)
            return true;
    }
    return false;
}

TEST(Orvex, AFullDiskEndsTheRecordingAndOffersWhatItKept) {
    CCanvas canvas;
    CRecorderDriver orvex;
    fs::create_directory(orvex.OutputFolder());
    ASSERT_EQ(Execute({"mount", "-t", "tmpfs", "-o", "size=400k", "small", orvex.OutputFolder()}).exitCode,
              0);
    ASSERT_TRUE(orvex.Launch());
    ASSERT_TRUE(orvex.Start());
    // One second must be on the disk before it fills up, or there would be nothing to keep and
    // offer.
    ASSERT_TRUE(WaitForLength(orvex, 1));
    int shift = 0;
    EXPECT_TRUE(WaitUntil([&] {
        // Each poll shifts the photograph by another 1000, so the screen keeps changing and the
        // 400 KB run out.
        canvas.Show(Photograph({shift += 1000, 0, kBoard.width, kBoard.height}));
        return FindWindow(kMessageTitle).has_value();
    }));
    EXPECT_FALSE(FindWindow(kOfferTitle));
    const fs::path file = orvex.Recordings().at(0);
    EXPECT_GE(DurationSeconds(file), 1);
    // The chunk named idx1 is the index of an AVI and is written at its end, so finding it shows
    // the file was closed in order although the disk was full.
    EXPECT_THAT(std::string(AsText(ReadFile(file))), testing::HasSubstr("idx1"));
    KeepScreenshot("disk-full-box");

    ASSERT_TRUE(AnswerBox(kMessageTitle, "Return"));
    EXPECT_TRUE(WaitUntil([&] { return IsPlaying(file); }));
    EXPECT_TRUE(WaitForWindow("^P2P播放器$"));
    // The player may still hold the file open; a lazy unmount detaches the folder all the same.
    Execute({"umount", "--lazy", orvex.OutputFolder()});
}

/// Fills the folder's own tmpfs, but for so many bytes.
bool MountSmallDisk(const fs::path& folder, std::uint64_t free) {
    constexpr std::uint64_t kSize = 1 << 20;
    fs::create_directory(folder);
    const bool mounted =
        Execute({"mount", "-t", "tmpfs", "-o", "size=" + std::to_string(kSize), "small", folder}).exitCode ==
        0;
    // With 4096 bytes to leave free, the filler takes 1,048,576 - 4096 = 1,044,480. The
    // subtraction is unsigned, so the free space must not exceed the disk's size. The stream
    // closes with the statement, so the space is gone before the recorder starts.
    std::ofstream(folder / "filler") << std::string(kSize - free, 'x');
    return mounted;
}

TEST(Orvex, ADiskFullAtTheStartIsCalledFullAndLeavesNoFile) {
    struct Case {
        int formatIndex;
        std::uint64_t free;
    };
    // The disk is found full where the file is made, by the Windows Media module, and by the first
    // pictures, which fit into the room that is left in no format.
    constexpr Case kCases[] = {
        {kAviOwnCodec, 0}, {kWmvVideo, 0}, {kMp4H264, 4096}, {kSwfPictures, 4096}, {kSwfOwnCodec, 65536}};
    CCanvas canvas;
    // Too much for any format to keep a picture of in 64 KB.
    canvas.Show(Photograph(canvas.Screen()));
    for (const Case& row : kCases) {
        SCOPED_TRACE(testing::Message()
                     << kFormatList.at(row.formatIndex).text << ", " << row.free << " bytes free");
        CRecorderDriver orvex(row.formatIndex);
        ASSERT_TRUE(MountSmallDisk(orvex.OutputFolder(), row.free));
        ASSERT_TRUE(orvex.Launch());
        // The bare key and not the driver's start, as no recording is expected to come of it.
        PressKey("F8");

        // The box that tells, under the program's name; the offer to play has a caption of its own.
        ASSERT_TRUE(WaitForWindow(kMessageTitle));
        if (&row == &kCases[0]) KeepScreenshot("disk-full-at-start");
        EXPECT_FALSE(FindWindow("^系统错误$"));
        EXPECT_FALSE(FindWindow(kOfferTitle));
        const fs::path filler = orvex.OutputFolder() / "filler";
        // The listing includes the filler, so being alone in it proves that no empty or broken
        // recording was left beside it.
        EXPECT_THAT(orvex.Recordings(), testing::ElementsAre(filler));
        // Its one button. The offer of what was kept, under the same name, would start the player.
        ASSERT_TRUE(AnswerBox(kMessageTitle));
        EXPECT_FALSE(FindWindow(kMessageTitle)) << "a second box";
        EXPECT_TRUE(WaitForWindow(kRecorderTitle));
        EXPECT_FALSE(IsPlaying(orvex.OutputFolder()));
        // The process ends before its folder is unmounted, and the next case begins with a new
        // driver, disk and process.
        orvex.Process().Kill();
        Execute({"umount", "--lazy", orvex.OutputFolder()});
    }
}

TEST(Orvex, RecordsWmvOnlyOnceItsModuleIsThere) {
    CRecorderDriver orvex(kWmvVideo);
    const fs::path folder = orvex.Program().parent_path();
    fs::rename(folder / "Talvin", folder / "away");
    ASSERT_TRUE(orvex.Launch());
    PressKey("F8");
    ASSERT_TRUE(AnswerBox(kMessageTitle));
    EXPECT_THAT(orvex.Recordings(), testing::IsEmpty());

    // The recorder is not launched again, so it has to look for the module at each start and not
    // just once when it comes up.
    fs::rename(folder / "away", folder / "Talvin");
    ASSERT_TRUE(orvex.Start());
    EXPECT_TRUE(WaitForLength(orvex, 0.1));
}

// A Wayland session takes its screen from the desktop's portal, and one without a portal records nothing.
TEST(Orvex, SaysSoWithoutX11OrAPortalToShareTheScreen) {
    CRecorderDriver orvex;
    const Outcome headless = Execute({"env", "-u", "DISPLAY", orvex.Program()});
    EXPECT_EQ(headless.exitCode, EXIT_FAILURE);
    EXPECT_THAT(headless.errors, testing::HasSubstr("X11"));

    // The bus address leads nowhere, so no portal can be reached, although an X display is there
    // to show the box.
    ASSERT_TRUE(
        orvex.Launch({"env", "XDG_SESSION_TYPE=wayland", "DBUS_SESSION_BUS_ADDRESS=unix:path=/nowhere"}));
    PressKey("F8");
    EXPECT_TRUE(AnswerBox(kMessageTitle));
    EXPECT_THAT(orvex.Recordings(), testing::IsEmpty());
    EXPECT_TRUE(orvex.Process().IsRunning());
}

}  // namespace

// A desktop whose hot keys reach no X client, as Wayland's, can bind them to "Orvex F8" and the like.
TEST(Orvex, TakesItsHotKeysFromASecondStartThatNamesThem) {
    CRecorderDriver orvex;
    orvex.PressKeysBySecondStart();
    ASSERT_TRUE(orvex.Launch());
    ASSERT_TRUE(orvex.Start());
    const fs::path file = orvex.Recordings().at(0);
    ASSERT_TRUE(WaitForLength(orvex, 1));
    ASSERT_TRUE(orvex.Press("F9"));
    // Had the pause been recorded, the file would last at least 1 + 1.5 = 2.5 seconds, which the
    // upper bound below excludes.
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(orvex.Press("f8")) << "as a user may type it";
    ASSERT_TRUE(orvex.Stop());
    EXPECT_THAT(DurationSeconds(file), testing::AllOf(testing::Ge(1), testing::Lt(2.5)))
        << "the pause is left out";
    EXPECT_EQ(Execute({orvex.Program(), "F12"}).exitCode, 0) << "a key of no command only brings it forward";

    ASSERT_TRUE(orvex.Press("F11"));
    EXPECT_TRUE(WaitForWindow("^屏幕画笔$"));
    EXPECT_TRUE(WaitForNoWindow(kRecorderTitle));
    EXPECT_TRUE(orvex.Process().IsRunning());
}

// With no recorder running, the start that names F8 is the recorder, and records at once.
TEST(Orvex, StartedWithF8Records) {
    CRecorderDriver orvex;
    // The driver launches nothing here; it lends its program path and output folder, while this
    // process is the recorder.
    CProcess recorder({orvex.Program(), "F8"});
    ASSERT_TRUE(WaitForLength(orvex, 0.5));
    EXPECT_FALSE(FindWindow(kRecorderTitle)) << "it records hidden, as after F8";
    EXPECT_EQ(Execute({orvex.Program(), "F10"}).exitCode, 0);
    EXPECT_TRUE(AnswerBox(kOfferTitle, "Escape"));
}
