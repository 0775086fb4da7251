/*
 * Tests two independent helpers behind screenshots: the choice of the screen area for a framed
 * rectangle, and the writing of pixels as JPEG. The area cases are pure arithmetic. The JPEG tests
 * paint into shared storage through a view, save it, and compare what an outside decoder reads
 * back.
 */
#include <gtest/gtest.h>

#include "player/screenshot/CaptureArea.h"
#include "player/screenshot/JpegFile.h"
#include "tests/support/Files.h"
#include "tests/support/Media.h"

namespace {

TEST(CaptureArea, IsThePartOnTheScreenRoundedUp) {
    using enum CaptureArea::Verdict;
    // Edges go up to the next multiple of 4 and are clipped to the screen: 26 becomes 28, 1201
    // becomes 1204, but 1500 becomes 1366. In the fourth case 1 to 64 shrinks to 4 to 64, and 60
    // wide is too small where 64 is enough.
    const std::pair<Rect, CaptureArea> cases[] = {
        {{26, 26, 214, 114}, {Usable, {28, 28, 216, 116}}},
        {{-50, -50, 61, 61}, {Usable, {0, 0, 64, 64}}},
        {{1201, 600, 1500, 900}, {Usable, {1204, 600, 1366, 768}}},
        {{1, 0, 64, 100}, {TooSmall, {4, 0, 64, 100}}},
        {{-300, 100, -100, 300}, {TooSmall, {}}},
        {{-300, 800, -100, 900}, {OffScreen, {}}},
    };
    for (const auto& [framed, expected] : cases) {
        const CaptureArea area = ChooseCaptureArea(framed, {0, 0, 1366, 768});
        EXPECT_EQ(area.verdict, expected.verdict) << framed.left;
        EXPECT_EQ(area.rect, expected.rect) << framed.left;
    }
}

TEST(JpegFile, IsReadByFfmpegInColourAndInGrey) {
    const CTempDir dir;
    Picture expected = Picture::Filled(66, 64, 0x2040C0);
    expected.Fill({0, 0, 32, 16}, 0xE08020);
    Bytes storage;
    const FrameView colour = FrameView::Allocate(storage, 66, 64, 24).Flipped();
    for (int y = 0; y < colour.height; ++y) {
        for (int x = 0; x < colour.width; ++x) colour.SetRgb(x, y, expected.At(x, y));
    }
    ASSERT_EQ(SaveJpegFile(dir / "colour.jpg", colour, 75), JpegResult::Written);
    EXPECT_GT(Psnr(DecodePicture(dir / "colour.jpg"), expected), 30);

    // This takes over the storage that the colour view pointed into, so that view must not be used
    // from here on.
    const FrameView grey = FrameView::Allocate(storage, 64, 64, 8);
    std::ranges::fill(storage, 0x60);
    ASSERT_EQ(SaveJpegFile(dir / "grey.jpg", grey, 75), JpegResult::Written);
    EXPECT_GT(Psnr(DecodePicture(dir / "grey.jpg"), Picture::Filled(64, 64, 0x606060)), 40);
}

TEST(JpegFile, ReportsWhatWentWrong) {
    const CTempDir dir;
    Bytes storage;
    // JPEG keeps its width in 16 bits, so 70,000 cannot be stored.
    const FrameView tooWide = FrameView::Allocate(storage, 70'000, 1, 24);
    EXPECT_EQ(SaveJpegFile(dir / "a.jpg", tooWide, 75), JpegResult::Failed);
    // The device opens but refuses each write as if the disk were full, so this is a failure and
    // not CannotOpen.
    EXPECT_EQ(SaveJpegFile("/dev/full", tooWide.Part({0, 0, 64, 1}), 75), JpegResult::Failed);
    EXPECT_EQ(SaveJpegFile(dir / "missing/a.jpg", tooWide, 75), JpegResult::CannotOpen);
}

}  // namespace
