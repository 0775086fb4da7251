/*
 * Takes recorded FLV files apart tag by tag and compares their bytes and times with what the
 * format prescribes. ReadTags does the parsing and checks the framing of every tag on the way,
 * also of those that it does not return. The metadata and AAC tags are compared literally; the
 * screen video tests also decode the file, where the codec, being lossless, must give back the
 * exact screen.
 */
#include <gmock/gmock.h>

#include "shared/ByteReader.h"
#include "tests/recorder/formats/Frames.h"
#include "tests/support/Process.h"
#include "tests/support/recording/SimulatedRecorder.h"

namespace {

constexpr int kSound = 8;
constexpr int kVideo = 9;
// The high digit tells a key frame (1) from an inter frame (2), and the low digit 3 is the screen
// video codec.
constexpr int kKeyFrame = 0x13;
constexpr int kInterFrame = 0x23;

struct Tag {
    std::uint32_t timeMs;
    Bytes data;
};

// The first 13 bytes are the 9-byte file header and the size field before the first tag. A tag's
// time comes as its low 24 bits followed by its top 8, and behind the data stands the tag's size
// with its 11 header bytes, so 73 bytes of data are followed by 84.
std::vector<Tag> ReadTags(const std::filesystem::path& file, int wantedType) {
    const Bytes bytes = ReadFile(file);
    std::vector<Tag> tags;
    CByteReader in(bytes);
    for (in.Skip(13); in.Remaining() > 0;) {
        const int type = in.U8();
        const std::uint32_t size = in.U24Be();
        const std::uint32_t lowTime = in.U24Be();
        const std::uint32_t timeMs = in.U8() << 24 | lowTime;
        EXPECT_EQ(in.U24Be(), 0);
        const ByteView data = in.Take(size);
        EXPECT_EQ(in.U32Be(), 11 + size);
        if (type == wantedType) tags.push_back({timeMs, {data.begin(), data.end()}});
    }
    return tags;
}

// Gives fewer bytes when there are fewer, so that a file cut short fails the comparison and is not
// read past its end.
Bytes Start(const Bytes& bytes, std::size_t count) {
    return {bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(count, bytes.size()))};
}

TEST(FlvOutput, HasItsHeaderMetadataAndAacTags) {
    CSimulatedRecorder recorder;
    const RecordingRequest request = recorder.Request(kFlvH264);
    ASSERT_EQ(recorder.Start(request), StartResult::Started);
    recorder.Run(2900ms);
    recorder.session.Stop();

    EXPECT_EQ(Start(ReadFile(request.path), 101),
              FromHex("464C56 01 05 00000009 00000000"
                      "12 000049 00000000 000000 02 000A 6F6E4D65746144617461 08 00000003"
                      "0008 6475726174696F6E 00 4008000000000000"  // 3 whole seconds
                      "0005 7769647468 00 4084000000000000"        // 640
                      "0006 686569676874 00 407E000000000000"      // 480
                      "000009 00000054"));
    const std::vector<Tag> sound = ReadTags(request.path, kSound);
    ASSERT_GT(sound.size(), 70);
    // The first sound tag holds the decoder's configuration and no samples, so sound[n] is the nth
    // AAC frame. A frame of 1024 samples at 32,000 a second lasts 32 ms.
    EXPECT_EQ(sound[0].data, FromHex("AF 00 1288"));
    EXPECT_EQ(Start(sound[70].data, 2), FromHex("AF 01"));
    // A frame is stamped with the time of its first sample: the 70th starts after 69 frames.
    EXPECT_EQ(sound[70].timeMs, 69 * 32);
}

TEST(FlvOutput, ScreenVideoSendsOnlyWhatChangedAndSpansLateTicks) {
    CSimulatedRecorder recorder;
    const RecordingRequest request = recorder.Request(kFlvScreenVideo);
    recorder.screen.Show(Slide(0, 640, 480));
    ASSERT_EQ(recorder.Start(request), StartResult::Started);
    recorder.Run(100ms);
    // Draws the same slide again, so the screen is touched but no pixel differs, and no block may
    // be sent for it.
    recorder.screen.Show(Slide(0, 640, 480));
    recorder.clock.now += 300;
    recorder.Run(100ms);
    recorder.screen.Show(Picture::Filled(640, 480, 0x123456));
    recorder.Run(100ms);
    recorder.session.Stop();

    // The late tick's picture comes at its own time, after the frames that it was late by.
    const std::vector<Tag> video = ReadTags(request.path, kVideo);
    ASSERT_EQ(video.size(), 5);
    // 0x280 is 640 and 0x1E0 is 480; the 3 before each stands for blocks of 64 pixels, counted in
    // sixteens less one.
    EXPECT_EQ(Start(video[0].data, 5), FromHex("13 3280 31E0"));
    Bytes unchanged = FromHex("23 3280 31E0");
    // 640 x 480 takes 10 x 8 blocks, the last row being cut off, and an unchanged block is just a
    // 2-byte size of zero. The resize adds these 160 zero bytes.
    unchanged.resize(5 + 10 * 8 * 2);
    for (const int late : {1, 2, 3}) EXPECT_EQ(video[late].data, unchanged);
    EXPECT_EQ(video[2].timeMs, 200);
    // 100 ms, the jump of 300 and another 100 ms.
    EXPECT_EQ(video[3].timeMs, 500);
    EXPECT_EQ(video[4].timeMs, 600);
    EXPECT_EQ(video[4].data[0], kKeyFrame) << "Every block changed";
}

TEST(FlvOutput, ScreenVideoIsExactAtEveryDepthWithAMovingCursor) {
    for (const int depth : {16, 24, 32}) {
        CSimulatedRecorder recorder(332, 205, depth);
        const RecordingRequest request = recorder.Request(kFlvScreenVideo);
        recorder.screen.Show(Slide(0, 332, 205));
        ASSERT_EQ(recorder.Start(request), StartResult::Started);
        for (int step = 0; step < 5; ++step) {
            recorder.cursor.position = {55 + 64 * step, 3 + 40 * step};
            // The patches touch the right edge at 332, and the last one also ends at the bottom,
            // 160 + 25 + 20 = 205, so the cut-off blocks at the edges are tested too.
            recorder.screen.Show(Noise(20, 20, step), 312, 40 * step + 25);
            recorder.Run(100ms);
        }
        recorder.session.Stop();
        EXPECT_EQ(Psnr(DecodePicture(request.path), recorder.ScreenWithCursor()), kIdenticalPsnr) << depth;
    }
}

TEST(FlvOutput, ScreenVideoCatchesUpOnBlocksThatDidNotFit) {
    constexpr Area kAbove{64, 0, 256, 128};
    CSimulatedRecorder recorder(320, 256);
    const RecordingRequest request = recorder.Request(kFlvScreenVideo);
    recorder.screen.Show(Noise(320, 256));
    ASSERT_EQ(recorder.Start(request), StartResult::Started);
    // The lower half, which comes first in a body, is by itself more than any frame can hold.
    for (unsigned frame = 0; frame < 5; ++frame) {
        recorder.screen.Show(Noise(320, 128, 2 + frame), 0, 128);
        recorder.Run(100ms);
    }
    recorder.Run(500ms);
    recorder.session.Stop();

    const Picture screen = recorder.ScreenWithCursor();
    // At 0.4 s the lower half is still changing with every frame, yet the blocks above it must
    // have had their turn by then.
    EXPECT_EQ(Psnr(DecodePicture(request.path, 0.4).Crop(kAbove), screen.Crop(kAbove)), kIdenticalPsnr);
    EXPECT_EQ(Psnr(DecodePicture(request.path), screen), kIdenticalPsnr);
    for (const Tag& tag : ReadTags(request.path, kVideo)) {
        // No frame had room for every block, so none may claim to be a key frame.
        EXPECT_EQ(tag.data[0], kInterFrame);
        // The bound is 81,920 + 12,288 + 100 = 94,308 bytes, where the whole screen as 24-bit
        // noise would need 245,760.
        EXPECT_LT(tag.data.size(), 320 * 256 + 64 * 64 * 3 + 100);
    }
}

}  // namespace
