// The encoder's packets through the built decoder library.

#include <gtest/gtest.h>

#include <random>

#include "tests/codec/TestRecorder.h"
#include "tests/support/Kzs2Player.h"

namespace {

/// A single block out of step takes a test's picture well below this.
constexpr double kGoodPsnr = 35;

struct Lesson : CTestRecorder {
    Lesson(int width, int height, int depth = 32)
        : CTestRecorder(width, height, depth), player(width, height) {}

    /// What the player shows after the packet; empty when it is refused.
    Picture Play(const Bytes& packet) { return player.Decode(packet) ? player.Shown() : Picture{}; }

    CKzs2Player player;
};

/// The lowest PSNR of any 8 x 8 block, so that no wrong one hides in an average.
double WorstBlock(const Picture& a, const Picture& b) {
    if (a.width != b.width) return 0;
    double worst = kIdenticalPsnr;
    for (int y = 0; y + 8 <= a.height; y += 8) {
        for (int x = 0; x + 8 <= a.width; x += 8)
            worst = std::min(worst, BrightnessPsnr(a.Crop({x, y, 8, 8}), b.Crop({x, y, 8, 8})));
    }
    return worst;
}

struct Format {
    int width, height, depth;
};

class InStepFormats : public testing::TestWithParam<Format> {};

TEST_P(InStepFormats, TextIsExactAndPhotographsAndVideoAreClose) {
    const auto [width, height, depth] = GetParam();
    Lesson lesson(width, height, depth);
    PaintText(lesson.screen, Whole(lesson.screen), 1);
    EXPECT_EQ(Psnr(lesson.Play(lesson.KeyFrame()), lesson.Grabbed()), kIdenticalPsnr);

    // In the corner, where macroblocks may have one or two blocks.
    PaintPhoto(lesson.screen, {width - 60, height - 60, 60, 60}, 0);
    const Bytes photo = lesson.DeltaFrame();
    EXPECT_EQ(VideoBytes(photo), 0U);
    EXPECT_GT(WorstBlock(lesson.Play(photo), lesson.Grabbed()), 24);

    for (int time = 0; time < 6; ++time) {
        PaintPhoto(lesson.screen, {width - 250, height - 180, 250, 180}, time);
        PaintNoise(lesson.screen, {width - 250, height - 120, 250, 120}, time);
        const Bytes video = time == 3 ? lesson.KeyFrame() : lesson.DeltaFrame();
        EXPECT_TRUE(time == 3 || VideoBytes(video) > 0);
        EXPECT_GT(WorstBlock(lesson.Play(video), lesson.Grabbed()), 20) << time;
    }

    // The same text as before, now from the cache and the rings. It may take a frame to leave video mode.
    for (const int seed : {1, 2, 3, 1}) {
        PaintText(lesson.screen, Whole(lesson.screen), seed);
        EXPECT_GT(BrightnessPsnr(lesson.Play(lesson.DeltaFrame()), lesson.Grabbed()), kGoodPsnr);
    }
}

INSTANTIATE_TEST_SUITE_P(, InStepFormats,
                         testing::Values(Format{336, 256, 32}, Format{344, 264, 24}, Format{328, 240, 16},
                                         Format{364, 251, 32}));

TEST(InStep, WhileTheCacheWrapsAndPagesComeBack) {
    // 99 blocks, so the cache wraps every other frame and most of what the rings point to is gone.
    Lesson lesson(88, 72);
    std::minstd_rand random(1);
    for (int frame = 0; frame < 600; ++frame) {
        const int x = random() % 10 * 8, y = random() % 8 * 8;
        PaintText(lesson.screen, {x, y, std::min(88 - x, 40), std::min(72 - y, 32)}, random() % 5);
        const Bytes packet = frame % 97 == 0 ? lesson.KeyFrame() : lesson.DeltaFrame();
        ASSERT_EQ(lesson.Play(packet).pixels, lesson.Grabbed().pixels) << frame;
    }
}

TEST(InStep, APhotographComesBackFromTheRingsAndMovesThroughTheCache) {
    Lesson lesson(160, 64);
    const Area left{0, 0, 64, 64}, right{96, 0, 64, 64};
    lesson.Play(lesson.KeyFrame());
    PaintPhoto(lesson.screen, left, 0);
    const Picture photo = lesson.Play(lesson.DeltaFrame()).Crop(left);
    EXPECT_GT(Psnr(photo, lesson.screen.Crop(left)), kGoodPsnr);

    lesson.screen.Fill(left, kPaper);
    lesson.Play(lesson.DeltaFrame());
    for (const Area& area : {left, right}) {
        PaintPhoto(lesson.screen, area, 0);
        const Bytes packet = lesson.DeltaFrame();
        EXPECT_LT(packet.size(), 200U);
        EXPECT_EQ(lesson.Play(packet).Crop(area).pixels, photo.pixels);
    }
}

TEST(InStep, ABackgroundTakesNoTintFromThePhotographItIsFirstSeenBeside) {
    Lesson lesson(128, 64);
    PaintNoise(lesson.screen, {0, 0, 8, 64}, 1);
    const Area page{16, 0, 112, 64};
    EXPECT_EQ(lesson.Play(lesson.KeyFrame()).Crop(page).Count(kPaper), page.width * page.height);
}

TEST(InStep, ACostlyPageThatStandsStillIsNotTakenForVideo) {
    CTestRecorder recorder(320, 240);
    PaintNoise(recorder.screen, {0, 0, 320, 64}, 1);
    const Bytes first = recorder.KeyFrame();
    EXPECT_GT(first.size(), 12'100U);
    EXPECT_EQ(VideoBytes(first), 0U);
    EXPECT_EQ(recorder.KeyFrame(), first);
}

/// Too few levels for JPEG and too varied to deflate: the most that a tile can cost.
std::vector<std::uint32_t> CostlyPalette() {
    std::vector<std::uint32_t> palette;
    for (std::uint32_t i = 0; i < 24; ++i) palette.push_back(i * 0x9E3779B1 >> 8);
    return palette;
}

TEST(InStep, TilesTooLargeForARecordAreSplitAndThoseTooManyForAPacketFollow) {
    Lesson lesson(1600, 1024);
    const auto paint = [&](int seed) {
        PaintNoise(lesson.screen, Whole(lesson.screen), seed, CostlyPalette());
    };
    paint(1);
    const Bytes first = lesson.KeyFrame();
    EXPECT_GT(RecordsOf(first).size(), 16U);
    EXPECT_LT(RecordsOf(first).back().box.bottom, 1023);
    ASSERT_TRUE(lesson.player.Decode(first));

    // While everything keeps changing, the tiles that had to wait come first.
    paint(2);
    const Bytes second = lesson.DeltaFrame();
    const Area last{1200, 768, 400, 256};
    EXPECT_GT(BrightnessPsnr(lesson.Play(second).Crop(last), lesson.screen.Crop(last)), 20);

    EXPECT_GT(BrightnessPsnr(lesson.Play(lesson.DeltaFrame()), lesson.screen), 20);
    EXPECT_EQ(lesson.DeltaFrame(), Bytes{0x20});
}

TEST(InStep, AnH264PictureTooLargeForAPacketIsCodedCoarserAndStaysWhole) {
    Lesson lesson(1600, 1024);
    for (const bool key : {true, false}) {
        PaintNoise(lesson.screen, Whole(lesson.screen), key);
        const Bytes packet = key ? lesson.KeyFrame() : lesson.DeltaFrame();
        EXPECT_GT(VideoBytes(packet), 5 * 64'000U);
        EXPECT_GT(BrightnessPsnr(lesson.Play(packet), lesson.screen), 20);
    }
}

}  // namespace
