/*
 * Moves a fake cursor and checks what the capture makes of it: its position in the recorded
 * picture, the records written for it, the byte layout of its images and its stamp on a frame. The
 * fake source is changed directly, and the capture takes the change over at the next update or
 * record.
 */
#include <gtest/gtest.h>

#include "recorder/engine/capture/CursorRecord.h"
#include "recorder/engine/capture/CursorStamp.h"
#include "tests/support/Files.h"
#include "tests/support/recording/FakeDevices.h"
#include "tests/support/recording/Lesson.h"

namespace {

class Cursor : public testing::Test {
protected:
    // There is no Update here, so appending a record must itself pick up what changed in the
    // source.
    Bytes Record(bool keyFrame = false) {
        Bytes record;
        AppendCursorRecord(capture, keyFrame, record);
        return record;
    }

    CFakeCursor source;
    CCursorCapture capture{source};
};

TEST_F(Cursor, IsParkedAtTheEdgeOutsideTheRegion) {
    source.shape.hotSpot = {4, 2};
    // The region is 400 by 300. Pointer 154, 202 less the hot spot and the corner gives 50, 100.
    // Left or right of the region x becomes 399, and above it y becomes 299.
    const Rect region{100, 100, 500, 400};
    const struct {
        Rect region;
        Point pointer, expected;
    } cases[] = {{{}, {1, 30}, {0, 28}},
                 {region, {154, 202}, {50, 100}},
                 {region, {54, 202}, {399, 100}},
                 {region, {604, 202}, {399, 100}},
                 {region, {154, 50}, {50, 299}}};
    for (const auto& c : cases) {
        capture.SetCaptureRect(c.region);
        source.position = c.pointer;
        capture.Update();
        EXPECT_EQ(capture.Position(), c.expected) << c.pointer.x << ", " << c.pointer.y;
    }
}

TEST_F(Cursor, ItsTipLandsWhereThePointerIsInAShrunkPicture) {
    source.shape.hotSpot = {4, 2};
    // The scale is 0.625, and the hot spot is taken off unscaled: 1304 * 0.625 = 815, less 4 is
    // 811. A negative result, as for pointer 2, 1, becomes 0.
    const PictureScale screen = PictureScale::Fit(2560, 1600, 1600, 1024);
    const Rect region{100, 100, 1900, 1004};
    const struct {
        Rect region;
        PictureScale scale;
        Point pointer, expected;
    } cases[] = {{{}, screen, {2559, 1599}, {1595, 997}},
                 {{}, screen, {1304, 702}, {811, 436}},
                 {{}, screen, {2, 1}, {0, 0}},
                 {region, PictureScale::Fit(1800, 904, 1600, 1024), {1899, 1003}, {1595, 797}},
                 {region, PictureScale::Fit(1800, 904, 1600, 1024), {50, 500}, {1599, 351}}};
    for (const auto& c : cases) {
        capture.SetCaptureRect(c.region, c.scale);
        source.position = c.pointer;
        capture.Update();
        EXPECT_EQ(capture.Position(), c.expected) << c.pointer.x << ", " << c.pointer.y;
    }
}

TEST_F(Cursor, RecordsCarryOnlyWhatIsNewExceptOnKeyFrames) {
    EXPECT_GT(Record().size(), 4U);
    EXPECT_EQ(Record(), Bytes());
    source.position = {0x102, 3};
    // A move alone is four bytes, x and then y, each with its low byte first.
    EXPECT_EQ(Record(), FromHex("0201 0300"));
    EXPECT_GT(Record(true).size(), 4U);
    // The serial alone marks a new image; the pixels stay the same.
    ++source.shape.serial;
    EXPECT_GT(Record().size(), 4U);
}

TEST_F(Cursor, ImagesHaveTheirRowAndByteOrder) {
    source.shape = {.serial = 1, .width = 1, .height = 1, .pixels = {0xFFC86432}};
    const CCursorCapture::Image arrow = capture.UseArrowImage();
    EXPECT_EQ(Bytes(arrow.begin(), arrow.begin() + 8), FromHex("FFC86432 00000000"));
    const CCursorCapture::Image keyed = capture.KeyedImage();
    // The keyed image is stored bottom row first, so its top row is the last 128 bytes, with blue
    // first in each pixel.
    EXPECT_EQ(Bytes(keyed.end() - 128, keyed.end() - 120), FromHex("3264C800 80800000"));
}

TEST_F(Cursor, ALargeOneIsShrunkAndAStampLeavesNoTrace) {
    source.shape = {1, 64, 64, {32, 32}, std::vector<std::uint32_t>(64 * 64, 0xFFFF0000)};
    source.position = {50, 96};
    Bytes storage;
    const FrameView picture = FrameView::Allocate(storage, 100, 100, 24);
    {
        const CCursorStamp stamp(capture, picture);
        // Halved to 32 by 32, the hot spot is 16, 16, so the box starts at 34, 80 and is cut at
        // the picture's bottom, leaving 20 rows.
        EXPECT_EQ(stamp.Box(), (Rect{34, 80, 66, 100}));
        EXPECT_EQ(ToPicture(picture).Count(0xFF0000), 32 * 20);
    }
    EXPECT_EQ(ToPicture(picture).Count(0x000000), 100 * 100);
}

}  // namespace
