// The encoder's bytes against values worked out by hand, where a round trip could hide a shared mistake.

#include <gmock/gmock.h>

#include "recorder/engine/codec/BlockCache.h"
#include "recorder/engine/codec/Crc16.h"
#include "recorder/engine/codec/MacroblockSamples.h"
#include "shared/ByteWriter.h"
#include "tests/codec/Inflate.h"
#include "tests/codec/TestRecorder.h"
#include "tests/support/Files.h"

namespace {

using Found = CBlockCache::Found;
using testing::Each;

Bytes GreyBlock(std::uint8_t level) {
    Bytes block(96, 128);
    std::fill_n(block.begin(), 64, level);
    return block;
}

void PaintGreyBlocks(Picture& picture, std::initializer_list<int> levels) {
    int index = 0;
    for (const int level : levels) {
        picture.Fill({index % 2 * 8, index / 2 * 8, 8, 8}, level * 0x010101);
        ++index;
    }
}

TEST(Bitstream, ControlStreamsHoldBlocksThenReferences) {
    CTestRecorder recorder(16, 32);
    Bytes deflated;
    const auto take = [&](const Bytes& packet, int head) {
        EXPECT_EQ(packet.at(0), head);
        const ByteView payload = RecordsOf(packet).at(0).payload;
        EXPECT_THAT(payload.first(2), testing::ElementsAre(2, 0));
        CByteWriter(deflated).Append(payload.subspan(2));
    };
    Bytes expected;
    CByteWriter control(expected);

    PaintGreyBlocks(recorder.screen, {10, 20, 30, 40, 10, 10, 40, 40});
    take(recorder.KeyFrame(), 0x01);
    control.Append(FromHex("0000 00 55"));
    for (const int level : {10, 20, 30, 40}) control.Append(GreyBlock(level));
    control.Append(FromHex("0000 0000 0300 0300"));

    PaintGreyBlocks(recorder.screen, {50, 30, 30, 20});
    take(recorder.DeltaFrame(), 0x21);
    control.Append(FromHex("0400 1D")).Append(GreyBlock(50)).Append(FromHex("0200 00 0100"));

    PaintGreyBlocks(recorder.screen, {10, 30, 30, 40});
    take(recorder.DeltaFrame(), 0x21);
    control.Append(FromHex("0500 FF 00 01 00 00"));

    EXPECT_EQ(Inflate(deflated), expected);
    EXPECT_EQ(recorder.DeltaFrame(), Bytes{0x20});
}

TEST(Bitstream, ColoursConvertByTheFixedPointFormula) {
    Picture picture = Picture::Filled(8, 8, 0);
    const std::uint32_t extremes[] = {0, 0xFF, 0xFF00, 0xFFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    for (unsigned seed = 0; seed < 200; ++seed) {
        PaintNoise(picture, Whole(picture), seed, std::span(extremes).first(seed % 9));
        kzs2::Block expected{};
        std::array<int, 32> sums{};
        for (int i = 0; i < 64; ++i) {
            const int rgb = picture.At(i % 8, 7 - i / 8), r = rgb >> 16, g = rgb >> 8 & 255, b = rgb & 255;
            expected[i] = (19595 * r + 38470 * g + 7471 * b) >> 16;
            sums[i / 16 * 8 + (i & 6)] += (32768 * b - 11059 * r - 21709 * g) >> 16;
            sums[i / 16 * 8 + (i & 6) + 1] += (32768 * r - 27439 * g - 5329 * b) >> 16;
        }
        for (int i = 0; i < 32; ++i) expected[64 + i] = (sums[i] + 512) / 4;
        ASSERT_EQ(CJpegBlockCoder::ConvertBlockAveraged(ExtractBlockBgr24(ViewOf(picture), {})), expected);
    }
}

TEST(Bitstream, AnMcuIsUpsideDownAndPlacesSubBlocksByTheirNumber) {
    Picture picture = Picture::Filled(16, 16, 0);
    PaintGreyBlocks(picture, {10, 20, 30, 40});
    const auto mcuOf = [&](int width, int height) {
        return CMacroblockSamples(ViewOf(picture), CMacroblock({0, 0, width, height}, {})).BuildMcu();
    };
    const auto luma = [](const auto& mcu) { return Bytes{mcu[0][0], mcu[1][0], mcu[2][0], mcu[3][0]}; };
    EXPECT_EQ(luma(mcuOf(16, 16)), (Bytes{30, 40, 10, 20}));
    EXPECT_EQ(luma(mcuOf(16, 8)), (Bytes{0, 0, 10, 20}));
    EXPECT_EQ(luma(mcuOf(8, 16)), (Bytes{0, 0, 10, 30}));
    EXPECT_EQ(luma(mcuOf(8, 8)), (Bytes{0, 0, 10, 0}));

    const auto pair = mcuOf(8, 16);
    EXPECT_THAT(std::span(pair[kMcuCb]).first(32), Each(0));
    EXPECT_THAT(std::span(pair[kMcuCb]).last(32), Each(128));
    EXPECT_THAT(mcuOf(8, 8)[kMcuCr], Each(128));
}

TEST(Bitstream, TheClosingMcuEndsJpegDataOnAByteBoundary) {
    CJpegBlockCoder coder;
    Bytes scan;
    coder.SetOutput(scan);
    coder.Finish();
    EXPECT_EQ(scan, FromHex("28 A2 8A 00"));

    // With bits left pending, a second closing MCU would come out differently.
    Picture picture = Picture::Filled(16, 16, 0);
    for (unsigned seed = 0; seed < 64; ++seed) {
        PaintNoise(picture, Whole(picture), seed);
        MacroblockPixels pixels;
        std::ranges::copy(picture.pixels, pixels.begin());
        coder.SetQuality(seed * 2);
        coder.EncodeMcu(pixels);
        coder.Finish();
        scan.clear();
        coder.Finish();
        ASSERT_EQ(scan, FromHex("28 A2 8A 00")) << seed;
    }
}

TEST(BlockCache, TheHashIsTheSameInStepsAndByteByByte) {
    EXPECT_EQ(Crc16Update(0, AsBytes("abc")), 0x8394);
    const ByteView text = AsBytes("A lesson cannot be recorded twice, so nothing may be lost.");
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < text.size(); ++i) crc = Crc16Update(crc, text.subspan(i, 1));
    EXPECT_EQ(Crc16Update(0, text), crc);
}

TEST(BlockCache, ARingRemembersEightBlocks) {
    for (const auto& [others, found] :
         {std::pair{0, Found::InPlace}, {7, Found::InRing}, {8, Found::InCache}}) {
        CBlockCache cache(64, 64, 96, true);
        for (int level = 0; level <= others; ++level) cache.LookupBlock(GreyBlock(level), {});
        EXPECT_EQ(cache.LookupBlock(GreyBlock(0), {}).found, found);
    }
}

TEST(BlockCache, TheOldestBlockGoesFirstAndAResetCacheFillsUpAgain) {
    CBlockCache cache(32, 8, 96, true);
    for (int round = 0; round < 2; ++round) {
        for (int level = 0; level < 3; ++level) EXPECT_EQ(cache.LookupBlock(GreyBlock(level), {}).id, level);
        for (int level = 0; level < 3; ++level)
            EXPECT_EQ(cache.LookupBlock(GreyBlock(level), {8, 0}).found, Found::InCache);

        EXPECT_EQ(cache.LookupBlock(GreyBlock(3), {}).id, 3);
        const CBlockCache::Lookup again = cache.LookupBlock(GreyBlock(0), {8, 0});
        EXPECT_EQ(again.found, Found::Nowhere);
        EXPECT_EQ(again.id, 0);
        cache.Reset();
    }
}

TEST(VideoDetector, GoesByVarietyAndThenByWhatABoxCost) {
    Picture text = Picture::Filled(160, 160, 0), video = text;
    PaintText(text, Whole(text), 1);
    PaintPhoto(video, Whole(video), 0);
    CVideoDetector detector;
    const auto detect = [&](Picture& picture, TileRect box) {
        detector.BeginFrame(ViewOf(picture), std::array{TileRect{}, box});
        return detector.VideoMode();
    };
    const TileRect box{0, 0, 79, 79}, other{0, 0, 87, 79};

    EXPECT_FALSE(detect(video, {0, 0, 71, 79})) << "too small";
    EXPECT_FALSE(detect(video, {0, 0, 159, 7})) << "too thin";
    EXPECT_TRUE(detect(video, box));
    EXPECT_TRUE(detect(text, box)) << "the same box";
    EXPECT_FALSE(detect(text, other));
    EXPECT_FALSE(detect(text, box)) << "forgotten when video mode ended";

    detector.NoteTileBytes(1, box, 12'000);
    EXPECT_FALSE(detect(text, box));
    detector.NoteTileBytes(1, box, 12'001);
    EXPECT_TRUE(detect(text, box));
    detector.NoteVideoBytes(99);
    EXPECT_FALSE(detect(text, box));
}

}  // namespace
