/*
 * Checks how the encoder finds what changed in a frame and how it codes such a region.
 * MergeDirtyRects compares the frame with the encoder's own memory of what it has seen and updates
 * that memory, so the order of calls matters: a first call sets the baseline and later ones report
 * the difference. EncodeRegionBitmap picks JPEG or zlib and updates the same memory.
 */
#include "recorder/engine/codec/BitmapTagEncoder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "recorder/engine/capture/TileLayout.h"
#include "tests/recorder/formats/Frames.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr std::uint32_t kWhite = 0xFFFFFF;

TEST(BitmapTagEncoder, FindsAndMergesTheBoxesThatChanged) {
    // The tiles meet at x = 320 and y = 240.
    const struct {
        const char* name;
        std::vector<Area> drawn;
        // Left, top, right and bottom. Right and bottom lie one beyond the exclusive edge of what
        // was drawn, but never outside the frame: pixels 630 to 637 give 639, and 630 to 639 give
        // 640. Boxes from neighbouring tiles join when their tops are at most 3 rows apart.
        std::vector<Rect> found;
    } kCases[] = {
        {"nothing", {}, {}},
        {"scattered in one tile", {{30, 5, 1, 1}, {10, 9, 1, 1}, {50, 7, 1, 1}}, {{10, 5, 52, 11}}},
        {"tops 3 apart", {{300, 10, 20, 10}, {320, 13, 20, 7}}, {{300, 10, 341, 21}}},
        {"tops 4 apart", {{300, 10, 20, 10}, {320, 14, 20, 6}}, {{300, 10, 321, 21}, {320, 14, 341, 21}}},
        {"across four tiles", {{300, 200, 50, 60}}, {{300, 200, 351, 261}}},
        {"at the far corner", {{630, 470, 10, 10}}, {{630, 470, 640, 480}}},
        {"two short of it", {{630, 470, 8, 8}}, {{630, 470, 639, 479}}},
        {"a later box that begins further left", {{100, 239, 9, 1}, {50, 240, 90, 1}}, {{50, 239, 141, 242}}},
    };
    for (const int depth : {16, 24, 32}) {
        for (const auto& [name, drawn, found] : kCases) {
            SCOPED_TRACE(testing::Message() << name << " at depth " << depth);
            CBitmapTagEncoder encoder;
            ASSERT_TRUE(encoder.Setup(kWidth, kHeight, depth, true));
            const CFrame frame(Picture::Filled(kWidth, kHeight, kWhite), depth);
            const std::vector<TileRect> tiles = ComputeTileLayout(kWidth, kHeight);
            // Takes the white frame in as the baseline; without this call the next one would not
            // report the drawn areas alone.
            encoder.MergeDirtyRects(frame, tiles);

            for (const Area& area : drawn)
                frame.Show(Picture::Filled(area.width, area.height, 0), area.x, area.y);
            EXPECT_EQ(encoder.MergeDirtyRects(frame, tiles), found);
            EXPECT_TRUE(encoder.MergeDirtyRects(frame, tiles).empty());
        }
    }
}

// Each pixel is stored as alpha, red, green, blue. The bytes FF 12 34 56 are read as 0x563412FF,
// swapped to 0xFF123456, and the XOR leaves 0x123456, so an alpha other than FF would show up in
// the top byte.
Picture InflateArgb(ByteView coded, int width, int height) {
    Picture picture = Picture::Filled(width, height, 0);
    uLongf size = picture.pixels.size() * 4;
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(picture.pixels.data()), &size, coded.data(), coded.size()),
              Z_OK);
    for (std::uint32_t& pixel : picture.pixels) pixel = __builtin_bswap32(pixel) ^ 0xFF000000;
    return picture;
}

TEST(BitmapTagEncoder, CodesOnlyLargeColourfulRegionsAsJpeg) {
    // One column less than 32 x 32 already rules JPEG out, and a slide does not get it even at 200
    // x 150.
    const struct {
        Picture region;
        int depth;
        bool jpeg;
    } kCases[] = {
        {Photograph({0, 0, 32, 32}), 32, true},
        {Photograph({0, 0, 31, 32}), 24, false},
        {Slide(0, 200, 150), 16, false},
    };
    for (const auto& [region, depth, jpeg] : kCases) {
        SCOPED_TRACE(region.width);
        const CFrame frame(Picture::Filled(kWidth, kHeight, kWhite), depth);
        frame.Show(region, 5, 7);
        // Read back from the frame, so that the colours lost at 16 bits are not blamed on the
        // encoder.
        const Picture shown = ToPicture(frame).Crop({5, 7, region.width, region.height});
        const Rect box{5, 7, 5 + region.width, 7 + region.height};

        CBitmapTagEncoder encoder;
        ASSERT_TRUE(encoder.Setup(kWidth, kHeight, depth, true));
        Bytes coded;
        encoder.EncodeRegionBitmap(frame, box, 85, coded);
        ASSERT_EQ(encoder.WasJpeg(), jpeg);
        const Picture decoded = jpeg ? DecodeJpeg(coded) : InflateArgb(coded, region.width, region.height);
        EXPECT_GE(Psnr(decoded, shown), jpeg ? 33 : kIdenticalPsnr);
        // MergeDirtyRects has not been called on this encoder before, so an empty result means
        // that EncodeRegionBitmap itself stored the region.
        EXPECT_TRUE(encoder.MergeDirtyRects(frame, {{TileRect::From(box)}}).empty()) << "Not remembered";
    }
}

TEST(BitmapTagEncoder, RefusesWhatItCannotCode) {
    CBitmapTagEncoder encoder;
    EXPECT_TRUE(encoder.Setup(4095, 64, 32, false));
    EXPECT_FALSE(encoder.Setup(4096, 64, 32, false));
    EXPECT_FALSE(encoder.Setup(64, 64, 8, true));

    const CFrame frame(Noise(64, 64));
    Bytes coded;
    // The last Setup was refused, and after that both coders must leave the output empty.
    encoder.EncodeScreenVideo(frame, {}, true, 1000, coded);
    encoder.EncodeRegionBitmap(frame, {0, 0, 64, 64}, 75, coded);
    EXPECT_TRUE(coded.empty());
}

}  // namespace
