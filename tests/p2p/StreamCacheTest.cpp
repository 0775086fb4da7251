/*
 * Tests the cache that takes a stream in at its write position and hands it to a reader, from a
 * ring in memory and, for on-demand files, from disk as well. The fixture begins in live mode;
 * OpenFile turns it into an on-demand download with a map of what is missing. Pattern makes bytes
 * that depend on their position, so data from the wrong place shows up as a mismatch. The tests
 * follow appends, reads, seeks, block requests and failed writes.
 */
#include "p2p/cache/StreamCache.h"

#include "tests/p2p/Helpers.h"
#include "tests/support/programme/Frames.h"

namespace {

struct StreamCache : testing::Test {
    StreamCache() { cache.m_bViewer = true; }

    void OpenFile(std::uint32_t total) {
        cache.m_bOnDemand = true;
        map.Reset(total);
        cache.Reset(0, 80);
        ASSERT_TRUE(cache.OpenFile("a", total));
    }

    Bytes Read(std::size_t length) {
        // The stream header can come on top of the length asked for, so the buffer has room for
        // both. A negative result becomes an empty one here; ReadResultAt keeps the code.
        Bytes bytes(QLM_MAX_STREAM_HEADER + length);
        bytes.resize(std::max(cache.Read(bytes.data(), length), 0));
        return bytes;
    }

    int ReadResultAt(std::uint32_t position) {
        // One byte is enough only while no stream header is waiting to be read.
        std::uint8_t byte = 0;
        cache.SetReadPosition(position);
        return cache.Read(&byte, 1);
    }

    Bytes AppendFrameOf(BroadcastFrame type, std::size_t bodyLength) {
        Bytes frame;
        AppendFrame(frame, type, Pattern(bodyLength, cache.GetWritePosition()));
        // In two halves, so that the walk meets it unfinished.
        for (const ByteView half : {ByteView(frame).first(5), ByteView(frame).subspan(5)}) {
            cache.Append(half);
            cache.WalkFrames(kFrameHeaderBytes, ClassifyBroadcastFrame);
        }
        return frame;
    }

    // Members are built in this order, and the cache takes the other two, so it must come last.
    CMemoryFiles files;
    CProgressMapCtrl map;
    CStreamCache cache{files, map};
};

TEST_F(StreamCache, TheRingHoldsExactlyItsLatestBytes) {
    constexpr std::uint32_t kHeld = 19'199;
    cache.Reset(500, 1);
    // The first two lengths fill the ring exactly, 1 + 19,198 = 19,199, and the third pushes out
    // one byte. Later ones wrap it, exceed it by one byte, and overrun it more than twice at once.
    for (const std::uint32_t length : {1U, 19'198U, 1U, 7000U, 12'200U, 19'200U, 50'000U, 3U}) {
        cache.Append(Pattern(length, cache.GetWritePosition()));
        const std::uint32_t fill = std::min(cache.GetWritePosition() - 500, kHeld);
        const std::uint32_t oldest = cache.GetWritePosition() - fill;
        ASSERT_EQ(cache.GetRingStart(), oldest);

        // The ten spare bytes would reveal a read that runs past the write position.
        Bytes held(kHeld + 10);
        EXPECT_EQ(cache.ReadAt(oldest - 1, held), 0);
        held.resize(cache.ReadAt(oldest, held));
        EXPECT_TRUE(held == Pattern(fill, oldest)) << length;
    }
}

TEST_F(StreamCache, AReaderGetsTheHeaderFirstAndWhenLateTheLastKeyFrame) {
    cache.Reset(0, 2);
    EXPECT_EQ(Read(4), Bytes{});
    const Bytes header = AppendFrameOf(BroadcastFrame::kHeader, 100);
    // The first read gives the whole header although only 4 bytes were asked for; the second keeps
    // to the length.
    EXPECT_EQ(Read(4), header);
    EXPECT_EQ(Read(4).size(), 4);

    AppendFrameOf(BroadcastFrame::kHeader, 30'000);
    EXPECT_EQ(cache.GetStreamHeader().size(), header.size()) << "too long to keep";
    // With the long frame before it, this pushes the reader's position out of the ring, so reading
    // resumes at the key frame and not at the oldest byte.
    AppendFrameOf(BroadcastFrame{0x11}, 10'000);
    const Bytes key = AppendFrameOf(BroadcastFrame::kKey, 500);
    AppendFrameOf(BroadcastFrame::kTag, 500);
    EXPECT_EQ(cache.GetBufferedAhead(), 100);
    EXPECT_EQ(Read(key.size()), key);
    EXPECT_EQ(cache.GetBufferedAhead(), 2);
}

TEST_F(StreamCache, NeitherARateNorAFrameLengthOfZeroDoesHarm) {
    cache.Reset(7, 0);
    cache.Append(Pattern(5000));
    for (const int headerLength : {0, -1, 5000, 4})
        cache.WalkFrames(headerLength, [](const unsigned char*, int* length) { return *length = 0; });
    EXPECT_FALSE(cache.HasStreamHeader());
    EXPECT_EQ(cache.GetBufferedAhead(), 0);
    EXPECT_GT(cache.MakeBlockRequest().value_or(BlockRange{}).length, 0);
}

TEST_F(StreamCache, BlocksEndOnBoundariesAndAShortRestJoinsTheNext) {
    OpenFile(35'000);
    // Boundaries lie 10,240 apart. From 10,040 only 200 bytes remain to the next one, so they join
    // the following block; the 2000 left at 8240 go alone. The last block ends with the file,
    // 35,000 - 30,720 = 4280.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 10'240}, {10'040, 200 + 10'240}, {8240, 2000}, {30'720, 4280}, {35'000, 0}};
    for (const auto& [start, length] : cases) {
        cache.m_nNextRequest = start;
        EXPECT_EQ(cache.MakeBlockRequest().value_or(BlockRange{}).length, length) << start;
    }
}

TEST_F(StreamCache, SeeksStayWithinReason) {
    EXPECT_EQ(cache.Seek(0, QLM_SEEK_SET), -1) << "live";
    OpenFile(1000);
    cache.Append(Pattern(400));
    // The order matters, as a seek by 1 starts from where the last one ended: 100 - 30 = 70, then
    // 70 + 5 = 75. Whence 3 in between gives the size and moves nothing. Whence 2 counts back from
    // the end, so 700 gives 300.
    const std::array<int, 3> cases[] = {
        {100, 0, 100}, {-30, 1, 70},  {0, 3, 1000}, {5, 1, 75}, {400, 0, 400}, {401, 0, -4}, {0, 2, 1000},
        {700, 2, 300}, {1001, 2, -2}, {-1, 2, -2},  {1, 3, -2}, {0, 4, -2},    {-4, 0, -2}};
    for (const auto& [offset, whence, result] : cases)
        EXPECT_EQ(cache.Seek(offset, whence), result) << offset << ' ' << whence;
}

TEST_F(StreamCache, AReadAsksForAReaimOnlyWhenWaitingWouldNotHelp) {
    OpenFile(3'000'000);
    cache.Append(Pattern(1000));
    cache.Reset(2'000'000, 80);
    cache.Append(Pattern(1000, 2'000'000));
    // The file now holds 0 to 1000 and 2,000,000 to 2,001,000, and this download can run only up
    // to the second piece. A wait therefore helps at 1,900,000 but not at 2,001,000. In the last
    // part 400,000 bytes ahead is worth waiting for and 600,000 is not.
    cache.Reset(1'800'000, 80);

    cache.SetReadPosition(900);
    EXPECT_EQ(Read(4096), Pattern(100, 900)) << "up to the hole";
    EXPECT_EQ(ReadResultAt(1000), -4) << "at its very edge";
    EXPECT_EQ(ReadResultAt(1'900'000), 0);
    EXPECT_EQ(ReadResultAt(2'001'000), -4) << "near, but beyond where this download ends";
    cache.Reset(1000, 80);
    EXPECT_EQ(ReadResultAt(401'000), 0);
    EXPECT_EQ(ReadResultAt(601'000), -4);
}

TEST_F(StreamCache, BytesThatCouldNotBeWrittenStayMissing) {
    OpenFile(300);
    EXPECT_TRUE(cache.Append(Pattern(100)));
    files.full = true;
    EXPECT_FALSE(cache.Append(Pattern(100, 100)));
    files.full = false;
    // The failed append still moved the write position on, so these bytes land at 200 and leave a
    // hole of exactly 100 bytes.
    EXPECT_TRUE(cache.Append(Pattern(100, 200)));
    EXPECT_THAT(map.GetMissing(), testing::ElementsAre(CProgressSegment{100, 200}));
    EXPECT_EQ(Read(300), Pattern(300)) << "the ring still has them";
}

TEST_F(StreamCache, OnlyTheHeadOfATemporaryFileIsScrambled) {
    cache.m_bTempFile = true;
    OpenFile(110'000);
    const Bytes plain = Pattern(110'000);
    for (std::size_t at = 0; at < plain.size(); at += 10'000)
        cache.Append(ByteView(plain).subspan(at, 10'000));
    Bytes expected = plain;
    // The key is the position plus 11, cut to its low 8 bits: byte 0 is changed with 11, while
    // byte 245 gives 256 and stays as it is. It follows the file position, not the start of each
    // append.
    for (std::size_t at = 0; at + 11 < 102'400; ++at) expected[at] ^= at + 11;
    EXPECT_TRUE(files["a"] == expected);

    EXPECT_FALSE(cache.Reset(0, 80)) << "nothing is missing";
    // The ring keeps only the last 19,199 bytes, so the head must come from the file and be
    // restored on the way.
    EXPECT_TRUE(Read(plain.size()) == plain);
}

}  // namespace
