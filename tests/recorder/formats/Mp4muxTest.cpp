/*
 * Checks an MP4 writer through the bytes of its files. The fixture opens the writer before each of
 * its tests, which write samples, close it and read the file back with two small parsers: one for
 * the contents of a single box, one for the layout of them all. The limits are tested without the
 * fixture, on a disk that never fills.
 */
#include "recorder/engine/output/mp4/Mp4mux.h"

#include <gtest/gtest.h>

#include "shared/ByteReader.h"
#include "tests/support/Files.h"
#include "tests/support/recording/FakeDevices.h"

namespace {

/// The contents of the first box of that type, however deep it lies.
Bytes Box(ByteView file, std::string_view type) {
    // The size stands in the four bytes before the type and counts both. An mdat of 24 gives
    // Take(20), and 16 bytes once the type is dropped. The first match wins, so sample data must
    // not spell a box type.
    const std::size_t at = AsText(file).find(type);
    if (at == std::string_view::npos) return {};
    CByteReader in(file.subspan(at - 4));
    const ByteView contents = in.Take(in.U32Be() - 4).subspan(4);
    return {contents.begin(), contents.end()};
}

/// Every box with its size, as "moov:8(...)".
std::string Outline(ByteView boxes) {
    // Only these are opened up; other boxes, such as dinf, show just their size, header included.
    constexpr std::string_view kContainers = "moov trak edts mdia minf stbl";
    std::string outline;
    for (CByteReader in(boxes); in.Remaining() > 0;) {
        const std::uint32_t size = in.U32Be();
        const std::string type(in.FixedText(4));
        const ByteView contents = in.Take(size - 8);
        if (!outline.empty()) outline += ' ';
        const bool container = kContainers.find(type) != std::string_view::npos;
        outline += type + (container ? '(' + Outline(contents) + ')' : ':' + std::to_string(size));
    }
    return outline;
}

class Mp4mux : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mux.Open(dir / "a.mp4", 640, 480, 10, 32000, 1)); }

    Bytes Closed() {
        EXPECT_TRUE(mux.Close());
        return ReadFile(dir / "a.mp4");
    }

    CTempDir dir;
    CFakeDisk disk;
    CMp4mux mux{disk};
};

TEST_F(Mp4mux, LaysOutTheSamplesAndTheirIndex) {
    mux.WriteVideoHead(FromHex("6742C01E AA"), FromHex("68CE3C80 BB"));
    ASSERT_TRUE(mux.WriteVideo(AsBytes("key"), 100, true));
    ASSERT_TRUE(mux.WriteAudio(AsBytes("aac1"), 32));
    CMp4mux copy(disk);
    // Both go on with the same file and index: the sample written through `copy` has to turn up in
    // what `mux` closes.
    copy = mux;
    ASSERT_TRUE(copy.WriteVideo(AsBytes("inter"), 300, false));
    ASSERT_TRUE(mux.WriteAudio(AsBytes("aac2"), 32));
    const Bytes file = Closed();

    EXPECT_EQ(Outline(file),
              "ftyp:28 free:8 mdat:24 moov(mvhd:108 "
              "trak(tkhd:92 mdia(mdhd:32 hdlr:33 minf(vmhd:20 dinf:36 "
              "stbl(stsz:28 stsd:131 stts:32 stss:20 stsc:40 stco:24)))) "
              "trak(tkhd:92 edts(elst:28) mdia(mdhd:32 hdlr:45 minf(smhd:16 dinf:36 "
              "stbl(stsd:103 stts:24 stsc:40 stsz:28 stco:24)))) udta:97)");
    EXPECT_EQ(AsText(Box(file, "mdat")), "keyaac1interaac2");
    // Samples begin at 28 + 8 + 8 = 44 (0x2C), after ftyp, free and the header of mdat. The second
    // video sample follows "key" and "aac1", 7 bytes on, at 51 (0x33).
    const std::pair<const char*, const char*> kContents[] = {
        {"avcC", "01 42C01E FF E1 0005 6742C01EAA 01 0005 68CE3C80BB"},
        {"mdhd", "00000000 00000000 7C25B080 000003E8 00000190 15C7 0000"},
        {"stts", "00000000 00000002 00000001 00000064 00000001 0000012C"},
        {"stco", "00000000 00000002 0000002C 00000033"},
        {"elst", "00000000 00000001 00000040 00000000 00010000"},
        {"esds",
         "00000000 0380808022 000100 0480808011 4015 000000 00007D00 00007D00 0580808002 1288 0680808001 02"},
    };
    for (const auto& [type, hex] : kContents) EXPECT_EQ(Box(file, type), FromHex(hex)) << type;
}

TEST_F(Mp4mux, SpreadsTheSoundsTimeEvenlyAndLeavesOutVideoWithoutAKeyFrame) {
    ASSERT_TRUE(mux.WriteVideo(AsBytes("inter"), 100, false));
    for (const int durationMs : {10, 10, 10, 10, 121})
        ASSERT_TRUE(mux.WriteAudio(AsBytes("aac"), durationMs));
    const Bytes file = Closed();
    EXPECT_TRUE(Box(file, "vmhd").empty());
    // 161 ms over 5 samples: two of 32, one of 33, two of 32, whatever duration came with each.
    EXPECT_EQ(Box(file, "stts"),
              FromHex("00000000 00000003 00000002 00000020 00000001 00000021 00000002 00000020"));
}

TEST_F(Mp4mux, TakesNothingWhenItIsNotOpen) {
    EXPECT_TRUE(Box(Closed(), "trak").empty());
    EXPECT_FALSE(mux.Open(dir / "missing/a.mp4", 640, 480, 10, 32000, 1));
    mux.WriteVideoHead(AsBytes("sps"), AsBytes("pps"));
    EXPECT_FALSE(mux.WriteVideo(AsBytes("key"), 100, true));
    EXPECT_FALSE(mux.WriteAudio(AsBytes("aac"), 32));
    EXPECT_TRUE(mux.Close());
}

TEST_F(Mp4mux, KeepsRoomForTheLargestIndexOnADiskThatFillsUp) {
    disk.room = 200'000;
    // Key frames, and sound whose durations keep changing, have the most entries.
    for (int i = 0; mux.WriteVideo(AsBytes("v"), 100, true) && mux.WriteAudio(AsBytes("a"), 32 + i % 2);) ++i;
    // The writes ended for want of disk space, not at the writer's own limits. The index must
    // still go out once no room is left at all.
    EXPECT_FALSE(mux.IsFull());
    disk.room = 0;
    EXPECT_GT(Box(Closed(), "moov").size(), 150'000);
}

TEST(Mp4muxLimits, IsFullBeforeItsOffsetsOrItsTablesOverflow) {
    // 4095 samples of 1 MiB stay 1 MiB below 4 GiB, and one more would reach 2^32. The other case
    // is 2^21 - 1 samples of one byte.
    const struct {
        std::size_t sampleBytes;
        int samples;
    } kCases[] = {{1 << 20, 4095}, {1, 2'097'151}};
    CBottomlessDisk disk;
    CMp4mux mux(disk);
    for (const auto& [sampleBytes, samples] : kCases) {
        ASSERT_TRUE(mux.Open("a.mp4", 640, 480, 10, 32000, 1));
        const Bytes sample(sampleBytes);
        int written = 0;
        while (written <= samples && mux.WriteVideo(sample, 100, false)) ++written;
        // The loop allows one write past the limit, so a writer that missed it would give samples
        // + 1.
        EXPECT_EQ(written, samples);
        EXPECT_TRUE(mux.IsFull());
        EXPECT_TRUE(mux.Close());
        EXPECT_LE(disk.size, UINT32_MAX);
    }
}

}  // namespace
