// F8 to F11 on a Wayland desktop, where the X server hands a key to Orvex only while one of its own
// windows has the focus: through the desktop's global-shortcuts portal where it has one, else through the
// desktop's own keyboard settings, which run "Orvex F8" and the like.
#include <gmock/gmock.h>

#include <fstream>
#include <thread>

#include "recorder/engine/FormatList.h"
#include "tests/support/Media.h"
#include "tests/support/recording/RecorderDriver.h"

namespace {

namespace fs = std::filesystem;

constexpr char kPenTitle[] = "^屏幕画笔$";
constexpr auto kLesson = 1500ms;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), {}};
}

/// As the compositor does when the key bound to that shortcut goes down; false when no session bound it.
bool PressShortcut(const std::string& key) {
    const Outcome told =
        Execute({"gdbus", "call", "--session", "-d", "org.freedesktop.impl.portal.desktop.testkeys", "-o",
                 "/org/freedesktop/portal/desktop", "-m", "test.GlobalShortcuts.Press", key});
    return told.exitCode == 0 && told.out.find("uint32 0") == std::string::npos;
}

/// A window of a native Wayland program, as a teacher's slides are on GNOME. Once the compositor has
/// focused it, a key that goes through the X server reaches no window of Xwayland.
bool ShowSlides() {
    return Execute({SOURCE_DIR "/tests/support/wayland/slides"}).exitCode == 0;
}

/// F8, F9, F8, F10 and F11, as a teacher works a lesson; the recording plays whole.
void WorkALesson(CRecorderDriver& orvex) {
    ASSERT_TRUE(orvex.Start()) << "F8 starts nothing";
    std::this_thread::sleep_for(kLesson);
    ASSERT_TRUE(orvex.Press("F9"));
    std::this_thread::sleep_for(kLesson);
    ASSERT_TRUE(orvex.Press("F8"));
    // Keys from the test reach no box here, so the offer to play stays.
    ASSERT_TRUE(orvex.Press("F10"));
    ASSERT_TRUE(WaitForWindow(kOfferTitle)) << "F10 stops nothing";
    const fs::path file = orvex.Recordings().at(0);
    EXPECT_EQ(DecodeErrors(file), "");
    EXPECT_THAT(DurationSeconds(file), testing::AllOf(testing::Ge(1), testing::Lt(2.5)))
        << "the pause is left out";

    ASSERT_TRUE(orvex.Press("F11"));
    EXPECT_TRUE(WaitForWindow(kPenTitle)) << "F11 brings no pen";
}

}  // namespace

TEST(WaylandHotKeys, ComeThroughTheGlobalShortcutsPortalWithItsConfirmation) {
    ASSERT_EQ(Execute({SOURCE_DIR "/tests/support/wayland/global-shortcuts"}).exitCode, 0);
    CRecorderDriver orvex(kMp4H264);
    ASSERT_TRUE(orvex.Launch());
    const fs::path log = fs::path(std::getenv("HOME")) / "shortcuts.log";
    EXPECT_EQ(ReadText(log), "confirmed F8 F9 F10 F11\n");
    EXPECT_FALSE(FindWindow(kMessageTitle)) << "nothing to tell where the portal binds the keys";
    orvex.PressKeysThrough(PressShortcut);
    WorkALesson(orvex);
}

TEST(WaylandHotKeys, ComeThroughASecondStartThatTheDesktopsKeyboardSettingsRunAndOrvexSaysSoOnce) {
    CRecorderDriver orvex(kMp4H264);
    (void)orvex.Profile().WriteProfileInt("screen", "keys", 0);
    ASSERT_TRUE(orvex.Launch());
    ASSERT_TRUE(WaitForWindow(kMessageTitle)) << "no word about binding the keys";
    KeepScreenshot("keys-to-bind");
    // It stands in the way of no key, nor does the slide program that the teacher works in. On Wayland the
    // driver presses each key as the desktop does that bound it: through a second start.
    ASSERT_TRUE(ShowSlides());
    WorkALesson(orvex);

    orvex.Process().Kill(SIGTERM);
    ASSERT_TRUE(orvex.Process().Wait());
    ASSERT_TRUE(orvex.Launch());
    std::this_thread::sleep_for(kLesson);
    EXPECT_FALSE(FindWindow(kMessageTitle)) << "said more than once";
}

TEST(WaylandHotKeys, ThatTheUserDidNotConfirmAreSaidToBeUnavailable) {
    ASSERT_EQ(Execute({SOURCE_DIR "/tests/support/wayland/global-shortcuts"}).exitCode, 0);
    std::ofstream(fs::path(std::getenv("HOME")) / "shortcuts") << "decline\n";
    CRecorderDriver orvex;
    ASSERT_TRUE(orvex.Launch());
    EXPECT_TRUE(WaitForWindow(kMessageTitle)) << "no word of the keys";
    EXPECT_FALSE(PressShortcut("F8"));
    KeepScreenshot("keys-declined");
}
