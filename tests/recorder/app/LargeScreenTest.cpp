// A screen larger than a recording's picture, in every format, on desktops of the sizes that CMake
// gives: the whole screen is in the file, shrunk evenly to its last row, with the cursor where it was.

#include <gmock/gmock.h>

#include <thread>

#include "platform/x11/Connection.h"
#include "recorder/engine/FormatList.h"
#include "tests/recorder/swf/RufflePlayer.h"
#include "tests/support/Kzs2Player.h"
#include "tests/support/recording/Canvas.h"
#include "tests/support/recording/Lesson.h"
#include "tests/support/recording/RecorderDriver.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kWindowColour = 0x3080C0;
constexpr std::uint32_t kCornerColour = 0xE0C020;
constexpr int kTolerance = 24;

/// A window that the window manager leaves where it is put, in one colour, with a patch of another in
/// its bottom-right corner.
class CPlainWindow {
public:
    CPlainWindow(const Area& area, const Area& corner) {
        Display* display = m_connection.get();
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = kWindowColour;
        const Window window = XCreateWindow(display, DefaultRootWindow(display), area.x, area.y, area.width,
                                            area.height, 0, CopyFromParent, InputOutput, CopyFromParent,
                                            CWOverrideRedirect | CWBackPixel, &attributes);
        XMapRaised(display, window);
        XSync(display, False);
        GC gc = XCreateGC(display, window, 0, nullptr);
        XSetForeground(display, gc, kCornerColour);
        // Drawn until the server has it on show, as the window may be exposed only now.
        for (int i = 0; i < 10; ++i) {
            XFillRectangle(display, window, gc, corner.x - area.x, corner.y - area.y, corner.width,
                           corner.height);
            XSync(display, False);
            std::this_thread::sleep_for(20ms);
        }
        XFreeGC(display, gc);
    }

private:
    Connection m_connection = OpenConnection();
};

struct Reading {
    const char* name;
    int formatIndex;
};

/// The last picture of the recording, as a reader that we did not write shows it, or our own decoder.
Picture LastPicture(const Reading& reading, const CRecorderDriver& orvex, int width, int height) {
    const fs::path last = orvex.Recordings().back();
    switch (reading.formatIndex) {
    case kAviOwnCodec:
        return DecodeKzs2Picture(last);
    case kSwfOwnCodec:
    case kSwfPictures: {
        const CRufflePlayer player(last, width, height);
        Picture shown;
        // The movie plays to its end and stays there. A busy machine starts the player slowly.
        EXPECT_TRUE(WaitUntil(
            [&] {
                std::this_thread::sleep_for(500ms);
                const Picture before = shown;
                shown = Screenshot().Crop({0, 0, width, height});
                return shown.pixels == before.pixels && shown.Count(kWindowColour, kTolerance) > 0;
            },
            3 * kPatience))
            << "The player shows no still picture of the window";
        return shown;
    }
    default:
        EXPECT_EQ(DecodeErrors(last), "");
        return DecodePicture(last);
    }
}

class LargeScreen : public testing::TestWithParam<Reading> {};

TEST_P(LargeScreen, IsRecordedWholeAndShrunkWithItsCursor) {
    CCanvas canvas;
    const Area screen = canvas.Screen();
    ASSERT_GT(screen.width, 1600);
    const Area window{screen.width - 620, screen.height - 380, 620, 380};
    const Area corner{screen.width - 160, screen.height - 100, 160, 100};
    const CPlainWindow plain(window, corner);
    const Point pointer{window.x + 200, window.y + 150};
    MoveMouse(pointer.x, pointer.y);

    CRecorderDriver orvex(GetParam().formatIndex);
    ASSERT_TRUE(orvex.Launch());
    ASSERT_TRUE(orvex.Start());
    std::this_thread::sleep_for(2500ms);
    ASSERT_TRUE(orvex.Stop());
    // Its dialog, back on show, would lie over the player.
    orvex.Process().Kill(SIGTERM);
    EXPECT_EQ(orvex.Process().Wait(), 0);

    // As evenly as whole 8 x 8 blocks allow, to 1600 pixels across: 1920 x 1080 as 1600 x 896.
    const int width = 1600;
    const int height = ((screen.height * width + screen.width / 2) / screen.width + 3) / 8 * 8;
    const Picture picture = LastPicture(GetParam(), orvex, width, height);
    ASSERT_EQ(picture.width, width);
    ASSERT_EQ(picture.height, height);
    const auto shrunk = [&](const Area& area, int inset) {
        const int left = area.x * width / screen.width + inset;
        const int top = area.y * height / screen.height + inset;
        const int right = (area.x + area.width) * width / screen.width - inset;
        const int bottom = (area.y + area.height) * height / screen.height - inset;
        return Area{left, top, right - left, bottom - top};
    };
    const Picture inWindow = picture.Crop(shrunk({window.x, window.y, window.width, window.height / 2}, 4));
    EXPECT_GT(inWindow.Count(kWindowColour, kTolerance), inWindow.width * inWindow.height * 9 / 10);
    const Picture inCorner = picture.Crop(shrunk(corner, 4));
    EXPECT_GT(inCorner.Count(kCornerColour, kTolerance), inCorner.width * inCorner.height * 9 / 10)
        << "No window in the screen's far corner";
    // Down to the screen's last row and column, which the corner reaches; for AVI also as GStreamer
    // shows it through our decoder filter, whose first picture has the window already.
    const Area shrunkCorner = shrunk(corner, 0);
    const auto expectLastRows = [&](const Picture& shown) {
        ASSERT_EQ(std::pair(shown.width, shown.height), std::pair(width, height));
        for (const Area& edge : {Area{shrunkCorner.x + 4, height - 2, shrunkCorner.width - 8, 2},
                                 Area{width - 2, shrunkCorner.y + 4, 2, shrunkCorner.height - 8}}) {
            const Picture last = shown.Crop(edge);
            EXPECT_GT(last.Count(kCornerColour, kTolerance), last.width * last.height * 9 / 10)
                << "The picture's last rows or columns do not show the screen's";
        }
    };
    expectLastRows(picture);
    if (GetParam().formatIndex == kAviOwnCodec)
        expectLastRows(DecodeKzs2InGStreamer(orvex.Recordings().back()));
    EXPECT_LT(picture.Crop({0, 0, width / 2, height / 2}).Count(kWindowColour, kTolerance), 10);

    // The arrow's tip is where the pointer was, and its outline dark.
    const int tipX = pointer.x * width / screen.width;
    const int tipY = pointer.y * height / screen.height;
    EXPECT_GT(picture.Crop({tipX - 2, tipY - 2, 20, 24}).Count(0x000000, 60), 20) << "No cursor at its place";
    EXPECT_EQ(picture.Crop({tipX - 40, tipY - 40, 30, 30}).Count(0x000000, 60), 0) << "A cursor elsewhere";
}

INSTANTIATE_TEST_SUITE_P(Orvex, LargeScreen,
                         testing::Values(Reading{"Avi", kAviOwnCodec}, Reading{"SwfOwnCodec", kSwfOwnCodec},
                                         Reading{"FlvH264", kFlvH264}, Reading{"Mp4", kMp4H264},
                                         Reading{"WmvVideo", kWmvVideo}, Reading{"Jpeg", kJpegSequence},
                                         Reading{"SwfPictures", kSwfPictures},
                                         Reading{"FlvScreenVideo", kFlvScreenVideo},
                                         Reading{"WmvScreen", kWmvScreen}),
                         [](const testing::TestParamInfo<Reading>& info) { return info.param.name; });

}  // namespace
