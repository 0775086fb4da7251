#include "recorder/engine/capture/ScreenGrabber.h"

#include <gmock/gmock.h>

#include <random>

#include "recorder/engine/capture/TileLayout.h"
#include "tests/support/recording/FakeDevices.h"
#include "tests/support/recording/Lesson.h"

namespace {

struct Rig {
    Rig(int width, int height, int depth = 32) : screen(width, height, depth) {}

    /// The boxes of the next frame that are not empty.
    std::vector<TileRect> Grab() {
        clock.now += 100;
        EXPECT_TRUE(grabber.GrabFrame());
        std::vector<TileRect> boxes(grabber.GetDirtyRects().begin(), grabber.GetDirtyRects().end());
        std::erase(boxes, TileRect{});
        return boxes;
    }

    CFakeClock clock;
    CFakeCursor cursor;
    CFakeScreen screen;
    CScreenGrabber grabber{screen, cursor, clock};
};

TEST(TileLayout, CoversTheWholeBlocksOfEverySize) {
    EXPECT_THAT(ComputeTileLayout(204, 200), testing::ElementsAre(TileRect{0, 0, 199, 199}));
    EXPECT_EQ(ComputeTileLayout(1600, 1024).at(5), (TileRect{400, 256, 799, 511}));
    EXPECT_EQ(ComputeTileLayout(1368, 768).back(), (TileRect{1056, 720, 1367, 767}));
    for (int width = 8; width <= CScreenGrabber::kMaxWidth; width += 4) {
        for (int height = 8; height <= CScreenGrabber::kMaxHeight; height += 7) {
            int area = 0;
            for (const TileRect& tile : ComputeTileLayout(width, height))
                area += tile.Width() * tile.Height();
            ASSERT_EQ(area, width / 8 * 8 * (height / 8 * 8)) << width << " x " << height;
        }
    }
}

TEST(ScreenGrabber, LooksOnlyWhereTheScreenWasDrawnOn) {
    Rig rig(1920, 1080);
    ASSERT_TRUE(rig.grabber.Start({}));
    EXPECT_EQ(rig.grabber.Picture().width, 1600);
    EXPECT_EQ(rig.grabber.Picture().height, 1024);
    rig.Grab();

    rig.screen.copiedPixels = 0;
    rig.screen.Show(Picture::Filled(1, 1, 0x123456), 100, 100);
    EXPECT_THAT(rig.Grab(), testing::ElementsAre(TileRect{96, 96, 103, 103}));
    EXPECT_EQ(rig.screen.copiedPixels, 1);
    rig.screen.Show(rig.screen.Shown());
    EXPECT_THAT(rig.Grab(), testing::IsEmpty());
}

TEST(ScreenGrabber, ItsBoxesAloneRebuildThePicture) {
    for (const int depth : {16, 24, 32}) {
        Rig rig(900, 700, depth);
        const Area region{51, 33, 804, 603};
        ASSERT_TRUE(rig.grabber.Start(Rect{0, 0, region.width, region.height}.Moved(region.x, region.y)));
        Picture rebuilt = Picture::Filled(800, 600, 0);
        std::mt19937 random(depth);
        const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
        for (int frame = 0; frame < 20; ++frame) {
            rig.screen.Show(Picture::Filled(1 + below(400), 1 + below(300), below(0xFFFFFF)), below(500),
                            below(400));
            const Picture screen = rig.screen.Shown().Crop(region);
            for (const TileRect& box : rig.Grab())
                Paste(screen.Crop({box.left, box.top, box.Width(), box.Height()}), box.left, box.top,
                      rebuilt);
            ASSERT_TRUE(ToPicture(rig.grabber.Picture()).pixels == screen.pixels);
            ASSERT_TRUE(rebuilt.pixels == screen.Crop({0, 0, 800, 600}).pixels);
        }
    }
}

TEST(ScreenGrabber, GuessesWhereTheScreenCannotTell) {
    Rig rig(1366, 768);
    rig.screen.reportsChanges = false;
    ASSERT_TRUE(rig.grabber.Start({}));
    EXPECT_EQ(rig.grabber.Picture().width, 1368);
    rig.Grab();

    const Picture dot = Picture::Filled(8, 8, 0xFFFFFF);
    rig.cursor.position = {40, 40};
    rig.screen.Show(dot, 48, 48);
    rig.screen.Show(dot, 800, 400);
    EXPECT_THAT(rig.Grab(), testing::ElementsAre(TileRect{48, 48, 55, 55}));
    rig.clock.now += 500;
    EXPECT_THAT(rig.Grab(), testing::ElementsAre(TileRect{800, 400, 807, 407}));
    rig.screen.Show(Picture::Filled(8, 8, 0xFF0000), 800, 400);
    EXPECT_THAT(rig.Grab(), testing::SizeIs(1));
}

}  // namespace
