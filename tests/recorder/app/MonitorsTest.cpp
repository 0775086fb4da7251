// An X screen made of a laptop's monitor and a projector's beside it, as RandR describes them: the full
// screen is the primary monitor, shrunk as a screen of its own would be, while a region may lie anywhere.

#include <gmock/gmock.h>

#include <QLabel>

#include "platform/x11/X11Backend.h"
#include "recorder/app/RecorderSettings.h"
#include "recorder/app/region/RegionSelection.h"
#include "recorder/app/settings/SettingsDlg.h"
#include "recorder/engine/capture/ScreenGrabber.h"
#include "tests/recorder/app/QtDesktop.h"
#include "tests/support/Kzs2Player.h"
#include "tests/support/MockDesktop.h"
#include "tests/support/recording/Canvas.h"
#include "tests/support/recording/FakeDevices.h"
#include "tests/support/recording/Lesson.h"
#include "tests/support/recording/RecorderDriver.h"

namespace {

constexpr Area kLaptop{0, 0, 1920, 1080};
constexpr Area kProjector{1920, 0, 1024, 768};

struct Monitor {
    Area area;
    bool primary = false;
};

Rect ToRect(const Area& area) {
    return Rect{0, 0, area.width, area.height}.Moved(area.x, area.y);
}

/// Replaces the monitors that RandR reports; the first shows the server's only output.
void SetMonitors(const std::vector<Monitor>& monitors) {
    for (int i = 0; i < 3; ++i) (void)Execute({"xrandr", "--delmonitor", "m" + std::to_string(i)});
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const Area& area = monitors[i].area;
        const std::string geometry = std::to_string(area.width) + "/300x" + std::to_string(area.height) +
                                     "/200+" + std::to_string(area.x) + '+' + std::to_string(area.y);
        const std::string name = (monitors[i].primary ? "*m" : "m") + std::to_string(i);
        ASSERT_EQ(Execute({"xrandr", "--setmonitor", name, geometry, i == 0 ? "screen" : "none"}).exitCode,
                  0);
    }
}

/// What the grabber makes of the screen's part `area` in its first frame.
Picture Grab(CScreen& screen, const Rect& area) {
    CFakeClock clock;
    CFakeCursor cursor;
    CScreenGrabber grabber(screen, cursor, clock);
    EXPECT_TRUE(grabber.Start(area));
    clock.now += 100;
    EXPECT_TRUE(grabber.GrabFrame());
    Picture picture = ToPicture(grabber.Picture());
    grabber.Stop();
    return picture;
}

/// What a screen of that part's size alone, showing what it shows, gives.
Picture GrabAlone(const Picture& screenshot, const Area& part) {
    CFakeScreen alone(part.width, part.height);
    alone.Show(screenshot.Crop(part));
    return Grab(alone, {});
}

TEST(Monitors, TheFullScreenIsThePrimaryMonitorAsAScreenOfItsOwnWouldBeAndARegionLiesAnywhere) {
    const struct {
        const char* name;
        std::vector<Monitor> monitors;
        Area full;
    } layouts[] = {
        {"none primary", {{kLaptop}, {kProjector}}, kLaptop},
        {"the laptop primary", {{kProjector}, {kLaptop, true}}, kLaptop},
        {"the projector primary", {{kLaptop}, {kProjector, true}}, kProjector},
        {"three",
         {{kLaptop}, {{1920, 0, 1024, 540}}, {{1920, 540, 1024, 540}, true}},
         {1920, 540, 1024, 540}},
    };
    CCanvas canvas;
    ASSERT_EQ(canvas.Screen().width, 2944) << "The test runs on an X screen of 2944 x 1080";
    canvas.Show(Photograph({0, 0, 2944, 1080}));
    const Picture shown = Screenshot();
    const std::unique_ptr<CScreen> screen = OpenX11Screen();
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        SetMonitors(layout.monitors);
        EXPECT_EQ(screen->Bounds(), (Rect{0, 0, 2944, 1080}));
        EXPECT_EQ(screen->FullScreen(), ToRect(layout.full));
        const Picture full = Grab(*screen, {});
        EXPECT_TRUE(full.pixels == GrabAlone(shown, layout.full).pixels);
        // Across the laptop's edge into the projector's picture, whatever the primary is.
        const Area across{1600, 200, 800, 504};
        const Picture region = Grab(*screen, ToRect(across));
        ASSERT_EQ(std::pair(region.width, region.height), std::pair(across.width, across.height));
        EXPECT_TRUE(region.pixels == shown.Crop(across).pixels);
    }
    SetMonitors({});
    EXPECT_EQ(screen->FullScreen(), (Rect{0, 0, 2944, 1080})) << "One monitor is the whole screen";
}

class MonitorsDialog : public QtDesktop {};

TEST_F(MonitorsDialog, TheSettingsShowThePrimaryMonitorsResolution) {
    SetMonitors({{kLaptop}, {kProjector, true}});
    const std::unique_ptr<CScreen> screen = OpenX11Screen();
    const std::unique_ptr<CWindowFinder> windows = OpenX11WindowFinder();
    RecorderSettings settings;
    CRegionSelection region(*windows);
    CFakeSound sound;
    testing::NiceMock<CMockDesktop> desktop;
    const CSettingsDlg dialog({settings, region, *screen, sound, desktop}, nullptr);
    std::vector<std::string> texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) texts.push_back(label->text().toStdString());
    EXPECT_THAT(texts, testing::Contains(testing::HasSubstr("1024x768x32位")));
    EXPECT_THAT(texts, testing::Not(testing::Contains(testing::HasSubstr("2944x"))));
}

constexpr std::uint32_t kLaptopBlue = 0x3080C0;
constexpr std::uint32_t kCornerYellow = 0xE0C020;
constexpr std::uint32_t kProjectorRed = 0xC03030;
constexpr int kTolerance = 24;

bool Mostly(const Picture& picture, std::uint32_t colour) {
    return picture.Count(colour, kTolerance) > picture.width * picture.height * 9 / 10;
}

/// The laptop in blue with a yellow bottom-right corner, the projector in red.
void ShowMonitors(CCanvas& canvas) {
    Picture picture = Picture::Filled(2944, 1080, 0);
    picture.Fill(kLaptop, kLaptopBlue);
    picture.Fill({1920 - 240, 1080 - 120, 240, 120}, kCornerYellow);
    picture.Fill(kProjector, kProjectorRed);
    canvas.Show(picture);
}

/// Through the settings' picker, as a user drags it, in an Orvex just launched.
void DragRegion(Point from, Point to) {
    Activate(WaitForWindow(kRecorderTitle).value_or(0));
    PressKey("Tab");  // from the start button to the settings button
    PressKey("space");
    Activate(WaitForWindow("^设置语音及屏幕质量$").value_or(0));
    // From the first control to the button that picks a region.
    for (int i = 0; i < 13; ++i) PressKey("Tab");
    PressKey("space");
    ASSERT_TRUE(WaitForWindow("^选择区域$"));
    Drag(from.x, from.y, to.x, to.y);
    ASSERT_TRUE(WaitForNoWindow("^选择区域$"));
    ASSERT_TRUE(AnswerBox("^设置语音及屏幕质量$"));
}

Picture Record(CRecorderDriver& orvex) {
    EXPECT_TRUE(orvex.Start());
    std::this_thread::sleep_for(1500ms);
    EXPECT_TRUE(orvex.Stop());
    return DecodeKzs2Picture(orvex.Recordings().back());
}

class MonitorsOrvex : public testing::Test {
protected:
    MonitorsOrvex() {
        SetMonitors({{kLaptop, true}, {kProjector}});
        ShowMonitors(m_canvas);
        MoveMouse(100, 100);
    }

    CCanvas m_canvas;
    CRecorderDriver m_orvex;
};

TEST_F(MonitorsOrvex, RecordTheLaptopsScreenWholeAsTheFullScreen) {
    ASSERT_TRUE(m_orvex.Launch());
    const Picture full = Record(m_orvex);
    ASSERT_EQ(std::pair(full.width, full.height), std::pair(1600, 896));
    EXPECT_EQ(full.Count(kProjectorRed, kTolerance), 0);
    EXPECT_TRUE(Mostly(full.Crop({0, 0, 1200, 700}), kLaptopBlue));
    // The laptop's corner, to its last row and column.
    EXPECT_TRUE(Mostly(full.Crop({1420, 800, 180, 96}), kCornerYellow));
    EXPECT_TRUE(Mostly(full.Crop({1420, 894, 180, 2}), kCornerYellow));
}

TEST_F(MonitorsOrvex, RecordARegionDraggedAcrossBothWhole) {
    ASSERT_TRUE(m_orvex.Launch());
    DragRegion({1700, 300}, {2200, 600});
    const Picture region = Record(m_orvex);
    ASSERT_EQ(std::pair(region.width, region.height), std::pair(504, 304));
    EXPECT_TRUE(Mostly(region.Crop({0, 0, 216, 304}), kLaptopBlue));
    EXPECT_TRUE(Mostly(region.Crop({224, 0, 280, 304}), kProjectorRed));
}

}  // namespace
