/*
 * Checks how a picture is divided into tiles, and how the grabber finds, copies and shrinks what
 * changed on a fake screen. A test draws on the screen, grabs a frame through the rig, and looks
 * at the boxes reported, the pixels copied or the picture held. Two tests with random drawing also
 * keep a second picture, into which they paste the expected pixels of the reported boxes alone. A
 * change that no box covers leaves that copy stale, and the comparison fails.
 */
#include "recorder/engine/capture/ScreenGrabber.h"

#include <gmock/gmock.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include <random>

#include "recorder/engine/capture/TileLayout.h"
#include "tests/support/recording/FakeDevices.h"
#include "tests/support/recording/Lesson.h"

namespace {

struct Rig {
    Rig(int width, int height, int depth = 32) : screen(width, height, depth) {}

    /// The boxes of the next frame that are not empty.
    std::vector<TileRect> Grab() {
        // Each grab comes 100 ms after the one before, which matters where the grabber goes by
        // time to decide where to look.
        clock.now += 100;
        EXPECT_TRUE(grabber.GrabFrame());
        std::vector<TileRect> boxes(grabber.GetDirtyRects().begin(), grabber.GetDirtyRects().end());
        std::erase(boxes, TileRect{});
        return boxes;
    }

    CFakeClock clock;
    CFakeCursor cursor;
    CFakeScreen screen;
    // Declared last because it is built from the three fakes above, which must exist by then.
    CScreenGrabber grabber{screen, cursor, clock};
};

/// The whole of it shrunk in one go, each colour by itself, which the grabber's bands must add up to.
Picture ShrunkAtOnce(const Picture& whole, int width, int height) {
    // The context comes from a C library, so it is paired with the function that frees it.
    const std::unique_ptr<SwsContext, void (*)(SwsContext*)> context(
        sws_getContext(whole.width, whole.height, AV_PIX_FMT_GRAY8, width, height, AV_PIX_FMT_GRAY8, SWS_AREA,
                       nullptr, nullptr, nullptr),
        sws_freeContext);
    Picture shrunk = Picture::Filled(width, height, 0);
    std::vector<std::uint8_t> plane(whole.pixels.size());
    std::vector<std::uint8_t> scaled(shrunk.pixels.size());
    // Each colour goes through as a grey picture of one byte per pixel. The top byte is left out
    // and stays 0 in the result.
    for (const int shift : {0, 8, 16}) {
        std::ranges::transform(whole.pixels, plane.begin(),
                               [&](std::uint32_t rgb) { return rgb >> shift & 0xFF; });
        // The scaler takes arrays of four planes; a grey picture fills the first, and the others
        // stay null.
        const std::uint8_t* const source[4] = {plane.data()};
        std::uint8_t* const target[4] = {scaled.data()};
        const int sourceStride[4] = {whole.width};
        const int targetStride[4] = {width};
        EXPECT_EQ(sws_scale(context.get(), source, sourceStride, 0, whole.height, target, targetStride),
                  height);
        // The result started as zeros, so the three passes can simply be merged with OR.
        for (std::size_t i = 0; i < scaled.size(); ++i) shrunk.pixels[i] |= std::uint32_t{scaled[i]} << shift;
    }
    return shrunk;
}

TEST(TileLayout, CoversTheWholeBlocksOfEverySize) {
    // Edges are inclusive, and the width of 204 is cut to 200, its whole blocks of 8.
    EXPECT_THAT(ComputeTileLayout(204, 200), testing::ElementsAre(TileRect{0, 0, 199, 199}));
    // Tiles run row by row: with four of 400 by 256 in a row, number 5 is the second tile of the
    // second row.
    EXPECT_EQ(ComputeTileLayout(1600, 1024).at(5), (TileRect{400, 256, 799, 511}));
    EXPECT_EQ(ComputeTileLayout(1368, 768).back(), (TileRect{1056, 720, 1367, 767}));
    for (int width = 8; width <= CScreenGrabber::kMaxWidth; width += 4) {
        // Steps of 7 bring up every remainder of a division by 8, so heights with a part block at
        // the end are covered too.
        for (int height = 8; height <= CScreenGrabber::kMaxHeight; height += 7) {
            int area = 0;
            for (const TileRect& tile : ComputeTileLayout(width, height))
                area += tile.Width() * tile.Height();
            // Dividing before multiplying rounds down to whole blocks, as 204 / 8 * 8 = 200.
            ASSERT_EQ(area, width / 8 * 8 * (height / 8 * 8)) << width << " x " << height;
        }
    }
}

TEST(ScreenGrabber, LooksOnlyWhereTheScreenWasDrawnOn) {
    Rig rig(1600, 1024);
    ASSERT_TRUE(rig.grabber.Start({}));
    EXPECT_EQ(rig.grabber.Picture().width, 1600);
    EXPECT_EQ(rig.grabber.Picture().height, 1024);
    // The first grab takes in the whole screen, so that later ones report just what changed since.
    rig.Grab();

    rig.screen.copiedPixels = 0;
    rig.screen.Show(Picture::Filled(1, 1, 0x123456), 100, 100);
    // The pixel at 100, 100 lies in the block of 8 that runs from 96 to 103 both ways. The box is
    // the whole block, though a single pixel is copied.
    EXPECT_THAT(rig.Grab(), testing::ElementsAre(TileRect{96, 96, 103, 103}));
    EXPECT_EQ(rig.screen.copiedPixels, 1);
    // The same picture is drawn over itself. Being drawn on isn't enough for a box: the pixels
    // must differ.
    rig.screen.Show(rig.screen.Shown());
    EXPECT_THAT(rig.Grab(), testing::IsEmpty());
}

TEST(ScreenGrabber, ShrinksALargerAreaEvenlyToFit) {
    // An area larger than 1600 by 1024 is scaled by one factor for both sides, then cut down to
    // whole blocks of 8. So 1920 by 1080 gives 1600 by 900, cut to 896, and 1500 by 1100 gives
    // 1396 by 1024, cut to 1392. An area that fits isn't shrunk, and its width may grow instead:
    // 1366 becomes 1368.
    const struct {
        int screenWidth, screenHeight;
        Rect region;
        int width, height;
    } cases[] = {{1920, 1080, {}, 1600, 896},
                 {3840, 2160, {}, 1600, 896},
                 {2560, 1600, {}, 1600, 1000},
                 {1920, 1080, {100, 100, 1900, 1004}, 1600, 800},
                 {1920, 1200, {0, 0, 1500, 1100}, 1392, 1024},
                 {1080, 1920, {}, 576, 1024},
                 {1600, 1024, {}, 1600, 1024},
                 {1366, 768, {}, 1368, 768}};
    for (const auto& c : cases) {
        Rig rig(c.screenWidth, c.screenHeight);
        ASSERT_TRUE(rig.grabber.Start(c.region));
        EXPECT_EQ(rig.grabber.Picture().width, c.width) << c.screenWidth << " x " << c.screenHeight;
        EXPECT_EQ(rig.grabber.Picture().height, c.height) << c.screenWidth << " x " << c.screenHeight;
    }
}

TEST(ScreenGrabber, AShrunkPictureIsTheWholeAreaShrunkAtOnce) {
    const struct {
        int screenWidth, screenHeight, depth;
        Area region;
    } cases[] = {{1920, 1080, 32, {0, 0, 1920, 1080}},
                 {2560, 1600, 32, {0, 0, 2560, 1600}},
                 {1920, 1080, 16, {100, 100, 1800, 904}}};
    for (const auto& c : cases) {
        Rig rig(c.screenWidth, c.screenHeight, c.depth);
        // An empty rectangle asks for the whole screen, which the cases starting at x 0 stand for.
        ASSERT_TRUE(rig.grabber.Start(
            c.region.x == 0 ? Rect{}
                            : Rect{0, 0, c.region.width, c.region.height}.Moved(c.region.x, c.region.y)));
        const int width = rig.grabber.Picture().width;
        const int height = rig.grabber.Picture().height;
        // At a depth of 16 the comparison keeps the upper five bits of each colour.
        const std::uint32_t mask = c.depth == 16 ? 0xF8F8F8 : 0xFFFFFF;
        Picture rebuilt = Picture::Filled(width, height, 0);
        // The seed depends on the case alone, so each run draws the same things.
        std::mt19937 random(c.screenWidth + c.depth);
        const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
        for (int frame = 0; frame < 8; ++frame) {
            // Large and small changes, thin lines, single pixels, and the far edges.
            rig.screen.Show(Photograph({0, 0, 1 + below(900), 1 + below(600)}), below(c.screenWidth - 900),
                            below(c.screenHeight - 600));
            rig.screen.Show(Picture::Filled(1 + below(600), 1, below(0xFFFFFF)), below(c.screenWidth - 600),
                            below(c.screenHeight));
            rig.screen.Show(Picture::Filled(1, 1, below(0xFFFFFF)), below(c.screenWidth),
                            below(c.screenHeight));
            // Touches the last three columns and two rows of the area in each frame, where a
            // scaled change could fall off the edge.
            rig.screen.Show(Picture::Filled(3, 2, below(0xFFFFFF)), c.region.x + c.region.width - 3,
                            c.region.y + c.region.height - 2);
            Picture expected = ShrunkAtOnce(rig.screen.Shown().Crop(c.region), width, height);
            for (std::uint32_t& pixel : expected.pixels) pixel &= mask;
            // Pastes from the expected picture, not from the grabber's, so this copy tests the
            // boxes alone.
            for (const TileRect& box : rig.Grab())
                Paste(expected.Crop({box.left, box.top, box.Width(), box.Height()}), box.left, box.top,
                      rebuilt);
            ASSERT_TRUE(ToPicture(rig.grabber.Picture()).pixels == expected.pixels)
                << c.screenWidth << " x " << c.screenHeight << ", frame " << frame;
            // The tiles cover a shrunk picture to its last row and column.
            ASSERT_TRUE(rebuilt.pixels == expected.pixels)
                << c.screenWidth << " x " << c.screenHeight << ", frame " << frame;
        }
    }
}

TEST(ScreenGrabber, AStillScreenCostsNothingWhenShrunk) {
    Rig rig(1920, 1080);
    ASSERT_TRUE(rig.grabber.Start({}));
    rig.Grab();
    rig.screen.copiedPixels = 0;
    EXPECT_THAT(rig.Grab(), testing::IsEmpty());
    EXPECT_EQ(rig.screen.copiedPixels, 0);

    // Scaled to 1600 by 896, column 1919 falls on 1599, and row 1070 spans about 887.7 to 888.5,
    // so it touches two rows. The box is in the shrunk picture's coordinates and holds both.
    rig.screen.Show(Picture::Filled(1, 1, 0xFFFFFF), 1919, 1070);
    const std::vector<TileRect> boxes = rig.Grab();
    EXPECT_EQ(rig.screen.copiedPixels, 1);
    ASSERT_THAT(boxes, testing::SizeIs(1));
    EXPECT_EQ(boxes[0], (TileRect{1584, 880, 1599, 895}));
}

TEST(ScreenGrabber, ItsBoxesAloneRebuildThePicture) {
    for (const int depth : {16, 24, 32}) {
        Rig rig(900, 700, depth);
        // Neither side is a multiple of 8. The grabber's picture has all 804 by 603 pixels, but
        // the tiles cover 800 by 600, so the copy rebuilt from boxes has that size and is compared
        // with that part.
        const Area region{51, 33, 804, 603};
        ASSERT_TRUE(rig.grabber.Start(Rect{0, 0, region.width, region.height}.Moved(region.x, region.y)));
        Picture rebuilt = Picture::Filled(800, 600, 0);
        std::mt19937 random(depth);
        const auto below = [&](int limit) { return static_cast<int>(random() % limit); };
        for (int frame = 0; frame < 20; ++frame) {
            // The largest rectangle at the furthest place ends at 899 by 699, just within the
            // screen of 900 by 700.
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
    // With no word from the screen about what was drawn, the grabber has to choose where to look.
    rig.screen.reportsChanges = false;
    ASSERT_TRUE(rig.grabber.Start({}));
    EXPECT_EQ(rig.grabber.Picture().width, 1368);
    rig.Grab();

    const Picture dot = Picture::Filled(8, 8, 0xFFFFFF);
    // Near the first dot and far from the second, so the next grab finds the first one alone.
    rig.cursor.position = {40, 40};
    rig.screen.Show(dot, 48, 48);
    rig.screen.Show(dot, 800, 400);
    EXPECT_THAT(rig.Grab(), testing::ElementsAre(TileRect{48, 48, 55, 55}));
    // With the grab's own 100 ms, 600 ms pass, after which the distant dot is found as well.
    rig.clock.now += 500;
    EXPECT_THAT(rig.Grab(), testing::ElementsAre(TileRect{800, 400, 807, 407}));
    // A new change where one was just found shows up in the very next grab, although the cursor is
    // still far away.
    rig.screen.Show(Picture::Filled(8, 8, 0xFF0000), 800, 400);
    EXPECT_THAT(rig.Grab(), testing::SizeIs(1));
}

}  // namespace
