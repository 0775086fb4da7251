#include "recorder/engine/codec/H264Encoder.h"

#include <gmock/gmock.h>

#include "shared/ByteReader.h"
#include "shared/ByteWriter.h"
#include "tests/codec/Paint.h"
#include "tests/support/Files.h"
#include "tests/support/Media.h"

namespace {

constexpr Rect kEverything[] = {{0, 0, 10'000, 10'000}};

using testing::ElementsAreArray;

TEST(H264Encoder, TheBitRateFollowsTheSizeWithinLimits) {
    CH264Encoder encoder;
    for (const auto& [width, height, k, rate] :
         {std::array{320, 240, 75, 75}, {640, 480, 100, 400}, {1024, 768, 240, 512}, {160, 120, 37, 50}}) {
        encoder.SetBitRateForSize(width, height, k);
        EXPECT_EQ(encoder.BitRate(), rate);
    }
}

TEST(H264Encoder, AClosedEncoderWritesNothing) {
    CH264Encoder encoder;
    EXPECT_FALSE(encoder.Open(1, 16, 10));
    Picture picture = Picture::Filled(16, 16, 0);
    Bytes out;
    EXPECT_FALSE(encoder.EncodeFrame(ViewOf(picture), kEverything, 0, out));
    EXPECT_EQ(out, Bytes{});
}

TEST(H264Encoder, EachPictureComesBackAtOnceAsOneUnitInATag) {
    CH264Encoder encoder;
    ASSERT_TRUE(encoder.Open(64, 48, 2));
    Bytes header, expected = FromHex("09 000000 000000 00 000000 17 00 000000 01 42 C0 15 03 01");
    encoder.WriteSequenceHeader(0, header);
    CByteWriter out(expected);
    out.U16Be(encoder.Sps().size())
        .Append(encoder.Sps())
        .U8(1)
        .U16Be(encoder.Pps().size())
        .Append(encoder.Pps());
    out.PatchU24Be(1, expected.size() - 11);
    out.U32Be(expected.size());
    EXPECT_EQ(header, expected);
    EXPECT_THAT(encoder.Sps().first(3), ElementsAreArray(FromHex("67 42 C0")));
    EXPECT_EQ(encoder.Pps()[0], 0x68);

    Picture picture = Picture::Filled(64, 48, 0);
    for (int frame = 0; frame < 22; ++frame) {
        PaintPhoto(picture, Whole(picture), frame);
        Bytes tag;
        ASSERT_TRUE(encoder.EncodeFrame(ViewOf(picture), kEverything, 0x01020304, tag));
        const bool key = frame % 20 == 0;
        EXPECT_EQ(encoder.WasKey(), key);

        CByteReader in(tag);
        EXPECT_EQ(in.U32Be(), 0x09000000 + tag.size() - 15);
        EXPECT_THAT(in.Take(12), ElementsAreArray(FromHex(key ? "020304 01 000000 17 01 000000"
                                                              : "020304 01 000000 27 01 000000")));
        EXPECT_EQ(in.Take(in.U32Be()).size(), tag.size() - 24);
        EXPECT_EQ(in.U32Be(), tag.size() - 4);
    }
}

TEST(H264Encoder, ALargePictureStaysWholeAndItsInputUntouched) {
    Picture picture = Picture::Filled(480, 321, 0);
    PaintPhoto(picture, Whole(picture), 0);
    PaintNoise(picture, {0, 0, 480, 160}, 1, std::array<std::uint32_t, 3>{0x202020, 0x808080, 0xE0E0E0});
    const Picture before = picture;

    CH264Encoder encoder;
    ASSERT_TRUE(encoder.Open(picture.width, picture.height, 10));
    Bytes file = FromHex("464C56 01 01 00000009 00000000");
    encoder.WriteSequenceHeader(0, file);
    ASSERT_TRUE(encoder.EncodeFrame(ViewOf(picture), kEverything, 0, file));
    EXPECT_GT(file.size(), 50'000U);
    EXPECT_EQ(picture.pixels, before.pixels);

    const CTempDir dir;
    WriteFile(dir / "one.flv", file);
    EXPECT_EQ(DecodeErrors(dir / "one.flv"), "");
    EXPECT_GT(Psnr(DecodePicture(dir / "one.flv"), picture.Crop({0, 0, 480, 320})), 35);
}

TEST(H264Encoder, AnnexBIsUpsideDownAndAKeyRequestBringsTheParameterSets) {
    Picture picture = Picture::Filled(64, 64, 0);
    picture.Fill({0, 0, 64, 16}, kPaper);
    CI420Picture planes(64, 64);
    planes.ConvertFrom(ViewOf(picture), {0, 0, planes.Width(), planes.Height()});

    CH264Encoder encoder(CH264Encoder::Mode::AnnexB);
    ASSERT_TRUE(encoder.Open(64, 64, 15));
    Bytes stream;
    for (const bool key : {true, false, true}) {
        stream.clear();
        if (key) encoder.RequestKeyFrame();
        ASSERT_TRUE(encoder.EncodeFrame(planes, stream));
        EXPECT_EQ(encoder.WasKey(), key);
        EXPECT_THAT(ByteView(stream).first(5),
                    ElementsAreArray(FromHex(key ? "00000001 67" : "00000001 41")));
    }

    const CTempDir dir;
    WriteFile(dir / "last.h264", stream);
    EXPECT_EQ(DecodePicture(dir / "last.h264").Crop({0, 48, 64, 16}).Count(kPaper, 4), 64 * 16);
}

}  // namespace
