#include <gmock/gmock.h>

#include "recorder/engine/codec/ScreenCodec.h"
#include "shared/ByteWriter.h"
#include "tests/codec/Inflate.h"
#include "tests/codec/Paint.h"
#include "tests/support/Files.h"

namespace {

class FlashMode : public testing::Test {
protected:
    FlashMode() { EXPECT_TRUE(m_codec.Setup(m_screen.width, m_screen.height, CScreenCodec::Form::Flash)); }

    /// The pixels of the lossless bitmap of a frame with this one box.
    Bytes Frame(const TileRect& box) {
        m_strip.Clear();
        m_codec.ResetForFlash(75);
        m_payloadBytes = m_codec.EncodeTileForFlash(ViewOf(m_screen), box, m_strip);
        m_codec.DeflateFinish({}, m_strip.lossless);
        return Inflate(m_strip.lossless);
    }

    /// The bytes that the control pixels hold after their header.
    static Bytes Codes(const Bytes& pixels, std::size_t count) {
        Bytes codes;
        for (std::size_t i = 0; i < count; ++i) codes.push_back(pixels.at((3 + i / 2) * 4 + 2 + i % 2));
        return codes;
    }

    /// A macroblock of so many grey levels, far apart from pixel to pixel and unlike any other.
    void PaintLevels(int column, int row, std::uint32_t levels) {
        std::vector<std::uint32_t> palette;
        while (palette.size() < levels) palette.push_back(palette.size() * 255 / (levels - 1) * 0x010101);
        PaintNoise(m_screen, {column * 16, row * 16, 16, 16}, 1 + row * 8 + column, palette);
    }

    Picture m_screen = Picture::Filled(64, 48, kPaper);
    CScreenCodec m_codec;
    FlashStrip m_strip;
    std::size_t m_payloadBytes = 0;
};

TEST_F(FlashMode, NewBlocksFollowTheControlPixelsAndKnownOnesAreNamed) {
    const TileRect box{32, 16, 47, 31};
    const std::uint32_t colours[] = {0x102030, 0x405060, 0x708090, 0xA0B0C0};
    Bytes expected = FromHex("FF000020 FF000204 FF000202 FF000000 FF000000 FF000000 FF000000 FF000000");
    for (int i = 0; i < 4; ++i) {
        m_screen.Fill({32 + i % 2 * 8, 16 + i / 2 * 8, 8, 8}, colours[i]);
        for (int pixel = 0; pixel < 64; ++pixel) CByteWriter(expected).U8(0xFF).U24Be(colours[i]);
    }
    EXPECT_EQ(Frame(box), expected);
    EXPECT_EQ(m_strip.groups, 33);
    EXPECT_EQ(m_strip.jpegCells, 0);

    EXPECT_EQ(Frame(box), Bytes{});
    EXPECT_EQ(m_payloadBytes, 0U);

    m_screen.Fill({32, 16, 8, 8}, colours[3]);
    m_screen.Fill({32, 24, 8, 8}, 0);
    EXPECT_EQ(Codes(Frame(box), 8), FromHex("34 00 0003 0001 0003"));
    EXPECT_EQ(m_strip.groups, 9);
}

TEST_F(FlashMode, JpegTakesManyLevelsAndFewerBesideOtherJpeg) {
    const std::uint32_t levels[3][4] = {{24, 30, 13, 12}, {30, 9, 8, 2}, {13, 13, 2, 13}};
    for (int i = 0; i < 12; ++i) PaintLevels(i % 4, i / 4, levels[i / 4][i % 4]);
    EXPECT_EQ(Codes(Frame({0, 0, 63, 47}), 12), FromHex("00 6F 6F 00  6F 6F 00 00  00 6F 00 00"));
    EXPECT_EQ(m_strip.jpegCells, 5 + 1);
    EXPECT_GT(m_payloadBytes, m_strip.jpegScan.size());
}

TEST_F(FlashMode, ABackgroundFirstSeenInAJpegCellIsSentAgainWithoutLoss) {
    PaintNoise(m_screen, {0, 0, 8, 16}, 1);
    EXPECT_EQ(Codes(Frame({0, 0, 31, 15}), 8), FromHex("6E 1C 0003 0003 0003"));
}

}  // namespace
