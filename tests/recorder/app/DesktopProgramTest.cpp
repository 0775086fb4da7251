// The built Orvex among the other parts of a desktop, worked by mouse and keys.
#include <gmock/gmock.h>

#include <QTcpServer>
#include <QTcpSocket>

#include "tests/recorder/Variants.h"
#include "tests/support/Kzs2Player.h"
#include "tests/support/recording/Canvas.h"
#include "tests/support/recording/RecorderDriver.h"

namespace {

namespace fs = std::filesystem;

// Titles are matched as patterns, and the anchors keep out windows whose titles merely contain
// these words.
constexpr char kSettingsTitle[] = "^设置语音及屏幕质量$";
constexpr char kPickerTitle[] = "^选择区域$";
constexpr char kPenTitle[] = "^屏幕画笔$";
constexpr std::uint32_t kPenRed = 0xFF0000;
constexpr std::uint32_t kRingGreen = 0x00FF00;

/// The settings dialog's controls, in the order in which the Tab key visits them.
enum class Control {
    // The values are the number of Tab presses from the first control. 2 and 4 are stops that have
    // no name here, and without the gaps the later controls would be reached too early.
    RecordSound,
    Microphone,
    StereoMix = 3,
    Quality = 5,
    FrameRate,
    Autorun,
    HideTray,
    InfoBar,
    NoConfirm,
    FullScreen,
    PickWindow,
    PickRegion,
    Left,
    Top,
    Width,
};

// Drives one running program through real windows and reads the results from screenshots, the
// profile and the recorded files. Launch comes first and leaves the focus on the settings button,
// OpenSettings presses that button, and Work then walks through the dialog.
class OrvexDesktop : public testing::Test {
protected:
    // A failed assertion in here returns from Launch alone; the calling test goes on.
    void Launch() {
        ASSERT_TRUE(m_orvex.Launch());
        Activate(FindWindow(kRecorderTitle).value_or(0));
        PressKey("Tab");  // from the start button to the settings button
    }

    // Space works the settings button, so the focus has to be where Launch put it. A new dialog
    // starts at its first control, hence the reset of m_focus.
    void OpenSettings() {
        Activate(WaitForWindow(kRecorderTitle).value_or(0));
        PressKey("space");
        Activate(WaitForWindow(kSettingsTitle).value_or(0));
        m_focus = 0;
    }

    /// Controls are to be worked in their order.
    void Work(Control control, const std::string& key = "space") {
        // Going from StereoMix (3) to PickRegion (13) takes ten presses. For an earlier control
        // the loop would press nothing, and the key would go to the control that has the focus.
        for (; m_focus < static_cast<int>(control); ++m_focus) PressKey("Tab");
        PressKey(key);
    }

    // Alt+F4 ends the program if nothing is being recorded. Waiting for the exit lets a test
    // launch it again and see what was stored.
    void Quit() {
        Activate(WaitForWindow(kRecorderTitle).value_or(0));
        PressKey("alt+F4");
        EXPECT_EQ(m_orvex.Process().Wait(), 0);
    }

    // Counts from the present length of the last file: at 2.5 s, a wait for 1 more ends at 3.5 s.
    // There has to be a recording already, since back() needs an element.
    void WaitForMoreRecording(double seconds) {
        const fs::path file = m_orvex.Recordings().back();
        const double wanted = DurationSeconds(file) + seconds;
        EXPECT_TRUE(WaitUntil([&] { return DurationSeconds(file) >= wanted; }));
    }

    /// F11, and a line from x = 50 to 250 as soon as the pen is ready for it.
    static void DrawLine(int y) {
        PressKey("F11");
        // A drag made before the pen is ready leaves no ink, so the drag itself is repeated until
        // the line shows. The line is 200 pixels long, so 400 red pixels mean a thickness of about
        // two.
        EXPECT_TRUE(WaitUntil([y] {
            Drag(50, y, 250, y);
            return Screenshot().Crop({0, y - 10, 300, 20}).Count(kPenRed) >= 400;
        }));
        // Keeps the cursor from covering the line in screenshots and recordings.
        MoveMouse(600, 600);
    }

    /// A tray in the top left corner, where its first icon is.
    void StartTray() {
        m_tray.emplace(Command{"trayer", "--edge", "top", "--align", "left", "--widthtype", "pixel",
                               "--width", "64", "--height", "32"});
    }

    // Asks for about a tenth of the 1024 pixels in the icon's place, with some tolerance in the
    // colour, as an icon has other colours and soft edges too.
    static bool TrayShows(std::uint32_t colour) {
        return Screenshot().Crop({0, 0, 32, 32}).Count(colour, 40) > 100;
    }

    /// `item` counts the enabled items, from 1.
    static void ChooseFromTray(int item) {
        // A right click in the middle of the first icon. The menu opens with nothing selected, so
        // the first Down reaches item 1, and item 4 takes four presses.
        Click(16, 16, 3);
        ASSERT_TRUE(WaitForWindow("^墨鹭影记$"));
        while (item-- > 0) PressKey("Down");
        PressKey("Return");
    }

    static constexpr std::uint32_t kIdleIcon = 0x245E92;
    static constexpr std::uint32_t kRecordingIcon = 0xCA3434;

    CRecorderDriver m_orvex;
    // Empty until StartTray. Resetting it takes the tray away, which lets a test see how the
    // program does without one.
    std::optional<CProcess> m_tray;
    // The control that has the focus, as far as Work knows. It counts Work's own Tab presses, so
    // moving the focus in another way would put it out of step.
    int m_focus = 0;
};

TEST_F(OrvexDesktop, RecordsAPickedRegionWithThePensLineAndStopsFromTheTray) {
    constexpr Area kRegion{0, 100, 320, 200};
    CCanvas canvas;
    canvas.Show(Picture::Filled(400, 400, 0xFFFFFF));
    StartTray();
    Launch();
    OpenSettings();
    Work(Control::PickRegion);
    ASSERT_TRUE(WaitForWindow(kPickerTitle));
    // Dragged backwards, from the bottom right to the top left, and from x = 317 rather than 320.
    // The recording is still expected to be 320 wide, so the program has to round the size.
    Drag(kRegion.width - 3, kRegion.y + kRegion.height, kRegion.x, kRegion.y);
    ASSERT_TRUE(WaitForNoWindow(kPickerTitle));
    ASSERT_TRUE(AnswerBox(kSettingsTitle));
    ASSERT_TRUE(m_orvex.Start());

    // The region starts at y = 100, so the line lies at row 50 of the recorded picture, inside the
    // four rows that are counted there.
    DrawLine(150);
    // The ring has to be on the screen at this point, or its absence from the recording would
    // prove nothing.
    EXPECT_GT(Screenshot().Count(kRingGreen), 0);
    WaitForMoreRecording(1);
    // The last recorded picture must still hold the line although F11 wipes it from the screen
    // before the stop. F9 therefore has to come first, to hold the recording; the tray goes on
    // showing the recording icon meanwhile.
    PressKey("F9");
    PressKey("F11");
    EXPECT_TRUE(WaitUntil([&] { return Screenshot().Crop(kRegion).Count(kPenRed) == 0; }));
    EXPECT_TRUE(TrayShows(kRecordingIcon));
    ChooseFromTray(2);
    ASSERT_TRUE(AnswerBox(kOfferTitle, "Escape"));

    const Picture recorded = Variants()[0].lastPicture(m_orvex.Recordings().at(0));
    ASSERT_EQ(std::pair(recorded.width, recorded.height), std::pair(kRegion.width, kRegion.height));
    // The codec halves the resolution of colours, which dulls a thin line.
    EXPECT_GE(recorded.Crop({50, 48, 200, 4}).Count(kPenRed, 110), 380);
    EXPECT_EQ(recorded.Count(kRingGreen, 100), 0);
    PressKey("F11");
    EXPECT_TRUE(WaitForNoWindow(kPenTitle));
}

TEST_F(OrvexDesktop, TheSettingsTakeTheRingAsItWasDraggedAndTheRecordingIsThatSize) {
    Launch();
    OpenSettings();
    Work(Control::StereoMix);
    Work(Control::PickRegion);
    ASSERT_TRUE(WaitForWindow(kPickerTitle));
    // Picks 200 x 160 pixels. The ring lies around the region, so its sides are gripped 3 pixels
    // outside: the bottom one at 260 + 3.
    Drag(100, 100, 300, 260);
    ASSERT_TRUE(WaitForNoWindow(kPickerTitle));
    // By the ring's bottom, past the left side of the screen; then by its corner, as small as it goes.
    Drag(280, 263, 0, 263);
    // The drag before this would put the left edge at 100 - 280 = -180, but it has to stop at 0.
    // That leaves the region's corner at 200, 260 and the ring's corner 3 further on.
    Drag(203, 263, 0, 0);
    // The smallest region is 64 x 64 from 0, 100, so the right side of the ring is seen at 64 + 3
    // = 67 and the bottom one at 164 + 3 = 167.
    EXPECT_TRUE(WaitUntil([] {
        const Picture screen = Screenshot();
        return screen.At(67, 110) == kRingGreen && screen.At(50, 167) == kRingGreen;
    }));
    KeepScreenshot("settings-smallest-ring");
    ASSERT_TRUE(AnswerBox(kSettingsTitle));
    EXPECT_EQ(m_orvex.Profile().GetProfileInt("mixer", "mix", 0), 1);

    ASSERT_TRUE(m_orvex.Start());
    WaitForMoreRecording(1);
    ASSERT_TRUE(m_orvex.Stop());
    const fs::path file = m_orvex.Recordings().at(0);
    EXPECT_EQ(Probe(file, "stream=width") + 'x' + Probe(file, "stream=height"), "64x64");
    // Through our own decoder, which alone reads the own codec: an empty picture holds no ring either.
    const Picture recorded = DecodeKzs2Picture(file);
    ASSERT_EQ(recorded.width * recorded.height, 64 * 64);
    EXPECT_EQ(recorded.Count(kRingGreen, 100), 0);
}

TEST_F(OrvexDesktop, TheRingKeepsOffTheSettingsAndMovesAndResizesAgainAfterARecording) {
    constexpr std::uint32_t kMarkRed = 0xE01010;
    constexpr std::uint32_t kMarkBlue = 0x1010E0;
    CCanvas canvas;
    const Area screen = canvas.Screen();
    // Where the second recording is to lie: from here to the right of the screen.
    const Area wanted{screen.width - 600, 300, 600, 304};
    // The marks show where the second recording was taken, which its size alone would not: red in
    // the region's top left corner, blue 10 pixels inside the bottom right one.
    Picture marks = Picture::Filled(screen.width, screen.height, 0xFFFFFF);
    marks.Fill({wanted.x, wanted.y, 20, 20}, kMarkRed);
    marks.Fill({screen.width - 30, wanted.y + wanted.height - 30, 20, 20}, kMarkBlue);
    canvas.Show(marks);
    Launch();
    OpenSettings();

    // A region whose ring passes under the settings dialog and its box.
    const Area settings = WindowArea(FindWindow(kSettingsTitle).value_or(0));
    // The left side stays clear of the dialog where there is room, while the top and right sides
    // run beneath it.
    const Rect picked{std::max(settings.x - 60, 10), settings.y + 40, settings.x + 160,
                      std::min(settings.y + settings.height + 60, screen.height - 10)};
    Work(Control::PickRegion);
    ASSERT_TRUE(WaitForWindow(kPickerTitle));
    Drag(picked.left, picked.top, picked.right, picked.bottom);
    ASSERT_TRUE(WaitForNoWindow(kPickerTitle));
    // Both conditions are read from one screenshot. Without the look at the left side, a ring that
    // had vanished altogether would pass as keeping off the window.
    const auto ringOnlyAround = [&](const Area& window) {
        const Picture shot = Screenshot();
        return shot.At(picked.left - 3, picked.top + 20) == kRingGreen &&
               shot.Crop(window).Count(kRingGreen) == 0;
    };
    EXPECT_TRUE(WaitUntil([&] { return ringOnlyAround(settings); }));
    KeepScreenshot("settings-with-ring");
    Work(Control::Width, "9");
    PressKey("Return");
    const Area box = WindowArea(WaitForWindow(kMessageTitle).value_or(0));
    EXPECT_TRUE(WaitUntil([&] { return ringOnlyAround(box) && ringOnlyAround(settings); }));
    KeepScreenshot("settings-box-with-ring");
    ASSERT_TRUE(AnswerBox(kMessageTitle));
    // Picking took effect at once.
    ASSERT_TRUE(AnswerBox(kSettingsTitle, "Escape"));

    ASSERT_TRUE(m_orvex.Start());
    WaitForMoreRecording(1);
    ASSERT_TRUE(m_orvex.Stop());
    const fs::path first = m_orvex.Recordings().at(0);
    // The recorded size can differ from the picked one, so the ring's true right and bottom edges
    // are taken from the file. The drags below would miss the handles otherwise.
    const Rect fitted{picked.left, picked.top, picked.left + std::stoi(Probe(first, "stream=width")),
                      picked.top + std::stoi(Probe(first, "stream=height"))};
    // The handles are back.
    EXPECT_TRUE(WaitUntil([&] {
        return Screenshot().Crop({fitted.left - 6, fitted.top - 6, 6, 6}).Count(0xFFFFFF) > 0;
    }));
    KeepScreenshot("after-stop");

    // By its left side, then by the handles on the right and at the bottom, the first to the screen's edge.
    Drag(fitted.left - 3, fitted.top + 20, wanted.x - 3, wanted.y + 20);
    // The ring is 6 thick on each side, so it is 12 taller than the region and begins at wanted.y
    // - 6. For a region 300 high, the handle is gripped 312 / 2 - 3 = 153 below the ring's top.
    const int height = fitted.Height() + 12;
    // The side is gripped 3 outside the region, but the pointer cannot go past the screen. The
    // last column leaves the side 4 short, and the width of 600 checked below needs that gap
    // closed.
    Drag(fitted.right - fitted.left + wanted.x + 3, wanted.y - 6 + height / 2 - 3, screen.width - 1,
         wanted.y - 6 + height / 2 - 3);
    // The ring has its final width by now, so the bottom handle is found from the wanted width.
    // This drag has to follow the widening.
    const int width = wanted.width + 12;
    Drag(wanted.x - 6 + width / 2 - 3, fitted.bottom - fitted.top + wanted.y + 3,
         wanted.x - 6 + width / 2 - 3, wanted.y + wanted.height + 3);
    KeepScreenshot("ring-moved-after-stop");
    ASSERT_TRUE(m_orvex.Start());
    WaitForMoreRecording(1);
    ASSERT_TRUE(m_orvex.Stop());

    const fs::path second = m_orvex.Recordings().at(1);
    EXPECT_EQ(Probe(second, "stream=width") + 'x' + Probe(second, "stream=height"),
              std::to_string(wanted.width) + 'x' + std::to_string(wanted.height));
    const Picture recorded = Variants()[0].lastPicture(second);
    ASSERT_EQ(recorded.width, wanted.width);
    // At least 300 of a mark's 400 pixels have to match, which leaves room for colours blurred at
    // its edges.
    EXPECT_GE(recorded.Crop({0, 0, 20, 20}).Count(kMarkRed, 40), 300);
    EXPECT_GE(recorded.Crop({wanted.width - 30, wanted.height - 30, 20, 20}).Count(kMarkBlue, 40), 300);
    EXPECT_EQ(recorded.Count(kRingGreen, 100), 0);

    // A ring that is closed leaves the full screen to be recorded. Its bottom is clear of the dialog.
    Click(wanted.x + 400, wanted.y + wanted.height + 3);
    // Escape goes to the window with the focus, so the ring is clicked first.
    PressKey("Escape");
    EXPECT_TRUE(WaitUntil([] { return Screenshot().Count(kRingGreen) == 0; }));
    ASSERT_TRUE(m_orvex.Start());
    WaitForMoreRecording(0.5);
    ASSERT_TRUE(m_orvex.Stop());
    // A screen larger than the formats take is made to fit them.
    const fs::path third = m_orvex.Recordings().at(2);
    // The exact size depends on the screen, so it is enough that the picture exceeds the former
    // region both ways.
    EXPECT_GT(std::stoi(Probe(third, "stream=width")), wanted.width);
    EXPECT_GT(std::stoi(Probe(third, "stream=height")), wanted.height);
}

TEST_F(OrvexDesktop, AStoredFrameRateThatIsNotOfferedIsKeptAndRecordsAtTheDefault) {
    m_orvex.Profile().WriteProfileInt("screen", "fps", 0);
    Launch();
    KeepScreenshot("main-dialog");
    OpenSettings();
    KeepScreenshot("settings-fps-0");
    ASSERT_TRUE(AnswerBox(kSettingsTitle));
    // The fallback of -1 tells a lost entry from the 0 that has to be kept.
    EXPECT_EQ(m_orvex.Profile().GetProfileInt("screen", "fps", -1), 0);

    ASSERT_TRUE(m_orvex.Start());
    WaitForMoreRecording(1);
    ASSERT_TRUE(m_orvex.Stop());
    EXPECT_EQ(Probe(m_orvex.Recordings().at(0), "stream=r_frame_rate"), "10/1");

    // The About button, the last of the row.
    const Area dialog = WindowArea(WaitForWindow(kRecorderTitle).value_or(0));
    // Measured from the dialog's corner, so it holds wherever the window stands, but it depends on
    // the layout of the button row.
    Click(dialog.x + 246, dialog.y + 26);
    ASSERT_TRUE(WaitForWindow("^关于 Orvex$"));
    KeepScreenshot("about");
    ASSERT_TRUE(AnswerBox("^关于 Orvex$", "Escape"));
}

TEST_F(OrvexDesktop, ThePenMakesWayForABoxAndKeepsNoOldLines) {
    m_orvex.Profile().WriteProfileInt("Ravlin", "tip", 0);
    Launch();
    DrawLine(150);
    PressKey("F8");
    EXPECT_TRUE(WaitUntil([] { return Screenshot().Count(kPenRed) == 0; }));
    ASSERT_TRUE(AnswerBox(kConfirmTitle, "Escape"));

    const Area strip = WindowArea(FindWindow(kPenTitle).value_or(0));
    // Gripped 10 inside its corner and dropped at 510, 410, the strip has to end up at 500, 400.
    Drag(strip.x + 10, strip.y + 10, 510, 410);
    EXPECT_TRUE(WaitUntil([] { return WindowArea(FindWindow(kPenTitle).value_or(0)).y == 400; }));
    // The new line at y = 300 lies below the rows counted next, while the old one at y = 150 would
    // fall within them.
    DrawLine(300);
    EXPECT_EQ(Screenshot().Crop({0, 0, 400, 200}).Count(kPenRed), 0);
    PressKey("Escape");
    EXPECT_TRUE(WaitForNoWindow(kPenTitle));
    EXPECT_EQ(Screenshot().Count(kPenRed), 0);
}

TEST_F(OrvexDesktop, RecordsTheChosenSoundSources) {
    constexpr int kPlayedHertz = 1000;
    ASSERT_EQ(Execute({"pactl", "load-module", "module-sine", "frequency=" + std::to_string(kPlayedHertz)})
                  .exitCode,
              0);
    // The steps build on one another, as the settings outlast each restart. The last one switches
    // the mix off while the microphone is off already, and the microphone is then expected to be
    // heard again.
    const struct {
        Control toggled;
        bool microphone;
        bool played;
    } steps[] = {{Control::StereoMix, true, true},
                 {Control::Microphone, false, true},
                 {Control::StereoMix, true, false}};
    for (const auto& [toggled, microphone, played] : steps) {
        Launch();
        OpenSettings();
        Work(toggled);
        ASSERT_TRUE(AnswerBox(kSettingsTitle));
        ASSERT_TRUE(m_orvex.Start());
        WaitForMoreRecording(1);
        ASSERT_TRUE(m_orvex.Stop());
        Quit();
        const Sound sound = DecodeSound(m_orvex.Recordings().back());
        // Half a second's worth of samples at least, so that a missing tone is not just a missing
        // recording.
        ASSERT_GE(sound.size(), kSoundRate / 2);
        EXPECT_EQ(ToneLevel(sound, kMicrophoneHertz) > 0.1, microphone);
        EXPECT_EQ(ToneLevel(sound, kPlayedHertz) > 0.1, played);
    }
}

TEST_F(OrvexDesktop, StoresSettingsOnlyOnAGoodOkAndKeepsThemOverARestart) {
    const fs::path autostart = fs::path(std::getenv("HOME")) / ".config/autostart/Orvex.desktop";
    const auto stored = [this](const char* section, const char* key) {
        return m_orvex.Profile().GetProfileInt(section, key, -1);
    };
    Launch();
    OpenSettings();
    Work(Control::RecordSound);
    Work(Control::FrameRate);
    Work(Control::Width, "9");
    PressKey("Return");
    ASSERT_TRUE(AnswerBox(kMessageTitle));
    ASSERT_TRUE(AnswerBox(kSettingsTitle, "Escape"));
    // -1 is the fallback for an absent entry: neither the refused OK nor the Escape may have
    // written anything.
    EXPECT_EQ(stored("screen", "fps"), -1);

    OpenSettings();
    Work(Control::Quality, "End");
    for (const Control option : {Control::Autorun, Control::HideTray, Control::InfoBar}) Work(option);
    ASSERT_TRUE(AnswerBox(kSettingsTitle));
    Quit();
    EXPECT_TRUE(exists(autostart));

    Launch();
    OpenSettings();
    // A new process has to show the stored state, so that one press switches autostart off and OK
    // removes its file.
    Work(Control::Autorun);
    ASSERT_TRUE(AnswerBox(kSettingsTitle));
    Quit();
    EXPECT_FALSE(exists(autostart));
    // The frame rate of the cancelled dialog has stayed; its sound switch has not.
    EXPECT_THAT((std::array{stored("screen", "fps"), stored("Ravlin", "a"), stored("screen", "audio"),
                            stored("screen", "hide"), stored("Ravlin", "kzf"), stored("Ravlin", "tip")}),
                testing::ElementsAre(2, 1, 4, 1, 0, 1));
}

TEST_F(OrvexDesktop, ComesBackInItsPlaceWithoutATrayAndFindsEveryNewTray) {
    Launch();
    const WindowId dialog = FindWindow(kRecorderTitle).value_or(0);
    const int top = WindowArea(dialog).y;
    ASSERT_TRUE(m_orvex.Start());
    // A second start has to end at once with code 0 and bring back the first one's dialog. The old
    // window id is used on purpose: it must be the same window at the same height.
    EXPECT_EQ(Execute({m_orvex.Program()}).exitCode, 0);
    ASSERT_TRUE(WaitForWindow(kRecorderTitle));
    EXPECT_EQ(WindowArea(dialog).y, top);
    // During a recording this closes the dialog but not the program, which goes on to find the
    // tray started next.
    ASSERT_TRUE(AnswerBox(kRecorderTitle, "alt+F4"));

    StartTray();
    ASSERT_TRUE(WaitUntil([] { return TrayShows(kRecordingIcon); }));
    // Both clicks come from one command, 20 ms apart, so that they count as a double click.
    Execute({"xdotool", "mousemove", "16", "16", "click", "--repeat", "2", "--delay", "20", "1"});
    ASSERT_TRUE(WaitForWindow(kRecorderTitle));
    m_tray.reset();
    ASSERT_TRUE(m_orvex.Stop());
    StartTray();
    ASSERT_TRUE(WaitUntil([] { return TrayShows(kIdleIcon); }));
    ChooseFromTray(4);
    EXPECT_EQ(m_orvex.Process().Wait(), 0);
}

TEST_F(OrvexDesktop, RecordsWhileTheStripsServerIsSilentAndGrowsWhenItAnswers) {
    constexpr std::uint32_t kSteelBlue = 0x4682B4;
    QTcpServer server;
    // Listening comes before the launch, since the system picks the port here and the profile has
    // to name it.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    m_orvex.Profile().WriteProfileString("makers", "info",
                                         "127.0.0.1:" + std::to_string(server.serverPort()) + "/news");
    Launch();
    const WindowId dialog = FindWindow(kRecorderTitle).value_or(0);
    const int height = WindowArea(dialog).height;
    // The program has connected and gets no answer until the recording below is finished, so a
    // wait for the server that blocked it would show.
    ASSERT_TRUE(server.waitForNewConnection(kPatience.count()));
    ASSERT_TRUE(m_orvex.Start());
    WaitForMoreRecording(0.5);
    ASSERT_TRUE(m_orvex.Stop());

    // The strip stays for as long as the mouse is on it.
    const Area area = WindowArea(dialog);
    const int x = area.x + 200;
    // The strip adds 60 pixels below the dialog, so this point is 2 above its lower edge. The
    // mouse has to be there before the answer makes the strip appear.
    const int y = area.y + height + 58;
    MoveMouse(x, y);
    QTcpSocket& client = *server.nextPendingConnection();
    client.waitForReadyRead();
    // Stray bytes and a tag that breaks off: even such a page has to open the strip. No length is
    // given, so closing the connection marks the end.
    client.write("HTTP/1.0 200 OK\r\n\r\n<BODY ><B>\xFF\x01\x02 news<FONT color=");
    client.waitForBytesWritten();
    client.close();
    ASSERT_TRUE(WaitUntil([&] { return WindowArea(dialog).height == height + 60; }));
    EXPECT_TRUE(WaitUntil([&] { return Screenshot().At(x, y) == kSteelBlue; }));
    Click(x, y);
    PressKey("Escape");
    EXPECT_TRUE(WaitUntil([&] { return WindowArea(dialog).height == height; }));
}

}  // namespace
