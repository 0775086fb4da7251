// Orvex's own windows on a Wayland desktop, where they are X11 windows of Xwayland: the region's picker and
// the pen show the screen as the compositor sends it, not the X server's black, and a region dragged there
// is recorded as that part of the screen.

#include <gmock/gmock.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <thread>

#include "platform/x11/Connection.h"
#include "tests/support/Files.h"
#include "tests/support/Kzs2Player.h"
#include "tests/support/recording/Canvas.h"
#include "tests/support/recording/Lesson.h"
#include "tests/support/recording/RecorderDriver.h"

namespace {

constexpr char kSettingsTitle[] = "^设置语音及屏幕质量$";
constexpr char kPickerTitle[] = "^选择区域$";
constexpr char kPenTitle[] = "^屏幕画笔$";
constexpr int kTolerance = 24;

constexpr std::uint32_t kBackground = 0x3080C0;
constexpr std::uint32_t kMarkRed = 0xC03030;
constexpr std::uint32_t kMarkYellow = 0xE0C020;
/// Where the region goes: a red mark in its top-left corner and a yellow one in its bottom-right.
constexpr Area kRegion{400, 300, 504, 304};
constexpr Area kRedMark{kRegion.x, kRegion.y, 100, 80};
constexpr Area kYellowMark{kRegion.x + kRegion.width - 100, kRegion.y + kRegion.height - 80, 100, 80};

bool Mostly(const Picture& picture, std::uint32_t colour) {
    return picture.Count(colour, kTolerance) > picture.width * picture.height * 9 / 10;
}

/// At scale 2 too, where the compositor draws its own programs twice as large but leaves X11's as they are.
class WaylandOrvex : public testing::TestWithParam<int> {
protected:
    WaylandOrvex() {
        EXPECT_EQ(Execute({SOURCE_DIR "/tests/support/wayland/scale", std::to_string(GetParam())}).exitCode,
                  0);
        Picture picture = Picture::Filled(m_canvas.Screen().width, m_canvas.Screen().height, kBackground);
        picture.Fill(kRedMark, kMarkRed);
        picture.Fill(kYellowMark, kMarkYellow);
        m_canvas.Show(picture);
        MoveMouse(1000, 800);
    }

    void OpenSettings() {
        Activate(WaitForWindow(kRecorderTitle).value_or(0));
        PressKey("Tab");  // from the start button to the settings button
        PressKey("space");
        Activate(WaitForWindow(kSettingsTitle).value_or(0));
    }

    /// The marks that lie outside every window of Orvex, as a screenshot shows them.
    static bool ShowsTheMarks(const Picture& screen) {
        return Mostly(screen.Crop(kRedMark), kMarkRed) && Mostly(screen.Crop(kYellowMark), kMarkYellow);
    }

    CCanvas m_canvas;
    CRecorderDriver m_orvex;
};

TEST_P(WaylandOrvex, TheRegionIsDraggedOverTheScreensPictureAndRecordedAsThatPart) {
    ASSERT_TRUE(m_orvex.Launch());
    OpenSettings();
    // From the first control to the button that picks a region.
    for (int i = 0; i < 13; ++i) PressKey("Tab");
    PressKey("space");
    ASSERT_TRUE(WaitForWindow(kPickerTitle));
    // Half way, the outline inverts the screen's picture under it: over the background, not over black.
    const Point end{kRegion.x + kRegion.width, kRegion.y + kRegion.height};
    MoveMouse(kRegion.x, kRegion.y);
    Execute({"xdotool", "mousedown", "1", "sleep", "0.05", "mousemove", std::to_string(end.x - 100),
             std::to_string(end.y - 50)});
    const Area leftEdge{kRegion.x - 2, kRedMark.y + kRedMark.height + 10, 5, 80};
    EXPECT_TRUE(WaitUntil([&] { return Mostly(Screenshot().Crop(leftEdge), kBackground ^ 0x00FFFF); }))
        << "The outline inverts no picture of the screen";
    KeepScreenshot("wayland-picker");
    Execute({"xdotool", "mousemove", std::to_string(end.x), std::to_string(end.y), "sleep", "0.05", "mouseup",
             "1"});
    ASSERT_TRUE(WaitForNoWindow(kPickerTitle));
    ASSERT_TRUE(AnswerBox(kSettingsTitle));

    ASSERT_TRUE(m_orvex.Start());
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(m_orvex.Stop());
    const Picture recorded = DecodeKzs2Picture(m_orvex.Recordings().back());
    ASSERT_EQ(std::pair(recorded.width, recorded.height), std::pair(kRegion.width, kRegion.height));
    // Each mark in its corner, to the region's edges, and nothing of the ring.
    EXPECT_TRUE(Mostly(recorded.Crop({2, 2, kRedMark.width - 4, kRedMark.height - 4}), kMarkRed));
    EXPECT_TRUE(
        Mostly(recorded.Crop({kRegion.width - kYellowMark.width + 2, kRegion.height - kYellowMark.height + 2,
                              kYellowMark.width - 4, kYellowMark.height - 4}),
               kMarkYellow));
    EXPECT_EQ(recorded.Count(0x00FF00, 100), 0);
}

TEST_P(WaylandOrvex, ThePensFrozenPictureIsTheScreensDuringARecording) {
    ASSERT_TRUE(m_orvex.Launch());
    ASSERT_TRUE(m_orvex.Start());
    ASSERT_TRUE(m_orvex.Press("F11"));
    ASSERT_TRUE(WaitForWindow(kPenTitle));
    std::this_thread::sleep_for(1s);
    // What the pen shows stays as the screen was when it came.
    m_canvas.Fill(kBackground);
    EXPECT_TRUE(WaitUntil([] { return ShowsTheMarks(Screenshot()); })) << "The pen shows no picture";
    KeepScreenshot("wayland-pen");
    ASSERT_TRUE(m_orvex.Press("F11"));
    ASSERT_TRUE(m_orvex.Stop());
}

/// An ordinary window of Xwayland, which the window manager frames and may give the focus, in one colour.
class CLessonWindow {
public:
    static constexpr char kTitle[] = "lesson window";
    static constexpr Area kArea{700, 200, 480, 320};

    explicit CLessonWindow(std::uint32_t colour) {
        Display* display = m_connection.get();
        XSetWindowAttributes attributes{};
        attributes.background_pixel = colour;
        m_window =
            XCreateWindow(display, DefaultRootWindow(display), kArea.x, kArea.y, kArea.width, kArea.height, 0,
                          CopyFromParent, InputOutput, CopyFromParent, CWBackPixel, &attributes);
        XStoreName(display, m_window, kTitle);
        XSizeHints hints{};
        hints.flags = PPosition | PSize;
        XSetWMNormalHints(display, m_window, &hints);
        XMapRaised(display, m_window);
        XSync(display, False);
    }

private:
    Connection m_connection = OpenConnection();
    Window m_window = 0;
};

TEST_P(WaylandOrvex, AWindowChosenInTheDesktopsChooserIsRecordedWhole) {
    const CLessonWindow lesson(kMarkYellow);
    ASSERT_TRUE(WaitForWindow(CLessonWindow::kTitle));
    WriteFile(std::filesystem::path(std::getenv("HOME")) / "chooser",
              AsBytes(std::string("window ") + CLessonWindow::kTitle));
    ASSERT_TRUE(m_orvex.Launch());
    OpenSettings();
    // From the first control to the button that picks a window, which brings the desktop's chooser.
    for (int i = 0; i < 12; ++i) PressKey("Tab");
    PressKey("space");
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(FindWindow(kPickerTitle)) << "The X server's windows are no choice";
    ASSERT_TRUE(AnswerBox(kSettingsTitle));

    ASSERT_TRUE(m_orvex.Start());
    std::this_thread::sleep_for(1500ms);
    ASSERT_TRUE(m_orvex.Stop());
    const Picture recorded = DecodeKzs2Picture(m_orvex.Recordings().back());
    SCOPED_TRACE(std::string(AsText(ReadFile(std::filesystem::path(std::getenv("HOME")) / "chooser.log"))));
    // The window, perhaps with the frame that the window manager gives it, and nothing around it.
    EXPECT_GE(recorded.width, CLessonWindow::kArea.width);
    EXPECT_GE(recorded.height, CLessonWindow::kArea.height);
    EXPECT_LE(recorded.width, CLessonWindow::kArea.width + 64);
    EXPECT_LE(recorded.height, CLessonWindow::kArea.height + 64);
    EXPECT_GT(recorded.Count(kMarkYellow, kTolerance),
              CLessonWindow::kArea.width * CLessonWindow::kArea.height * 9 / 10);
    EXPECT_EQ(recorded.Count(kBackground, kTolerance), 0);
}

INSTANTIATE_TEST_SUITE_P(Scale, WaylandOrvex, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& scale) {
                             return "x" + std::to_string(scale.param);
                         });

}  // namespace
