/*
 * Writes AVI files through a fake disk and checks them with an outside probe and by their raw
 * bytes. The tests follow the frame count, the key frame flags and the index through an ordinary
 * recording, a write that fails midway and a file that grows to its size limit. In each, Close
 * must still succeed after the last write.
 */
#include "recorder/engine/output/avi/AviWriter.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "recorder/engine/capture/CursorCapture.h"
#include "tests/support/Files.h"
#include "tests/support/Media.h"
#include "tests/support/recording/FakeDevices.h"

namespace {

class AviWriter : public testing::Test {
protected:
    bool Open(CFileSystem& files) {
        return writer.Open({.files = files,
                            .cursor = cursor,
                            .path = file,
                            .width = 320,
                            .height = 200,
                            .fps = 5,
                            .soundFormat = kSoundQualities[1].format});
    }

    // The order matters: the path needs the folder, the capture refers to its source, and the
    // writer, declared last, is destroyed first.
    CTempDir dir;
    std::filesystem::path file = dir / "a.avi";
    CFakeCursor source;
    CCursorCapture cursor{source};
    CAviWriter writer;
};

TEST_F(AviWriter, RepeatedFramesAreEmptySamplesAndTheIndexMarksKeyFrames) {
    CFakeDisk disk;
    ASSERT_TRUE(Open(disk));
    ASSERT_EQ(writer.WriteVideo(FromHex("01 02 03"), 3, true), WriteStatus::Written);
    ASSERT_EQ(writer.WriteVideo(FromHex("20"), 1, false), WriteStatus::Written);
    ASSERT_EQ(writer.WriteVideo(FromHex("00 00"), 1, true), WriteStatus::Written);
    ASSERT_TRUE(writer.Close());

    EXPECT_EQ(Probe(file, "stream=codec_tag_string,width,height,r_frame_rate,nb_frames"),
              "KZS2\n320\n200\n5/1\n5");
    // The chunks stand for 3, 1 and 1 frames, so they start at 0, 3 and 4; the repeats between
    // show up as no packets.
    EXPECT_EQ(Probe(file, "packet=dts,size,flags"), "0\n3\nK_\n3\n1\n__\n4\n2\nK_");
    EXPECT_EQ(Probe(file, "stream=codec_name,sample_rate", "a:0"), "mp3\n11025");
}

TEST_F(AviWriter, HeldChunksThatCannotBeWrittenAreLeftOutOfTheHeaderAndTheIndex) {
    CFakeDisk disk;
    ASSERT_TRUE(Open(disk));
    const auto write = [&] { return writer.WriteVideo(FromHex("20"), 1, false); };
    for (int frame = 0; frame < 9; ++frame) ASSERT_EQ(write(), WriteStatus::Written);

    // Unlike a full disk, this limit lets room be reserved and then fails the write.
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit tight{file_size(file), limit.rlim_max};
    // The signal's default action would end the test process; ignored, it leaves the write to fail
    // with an error.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &tight);
    const WriteStatus status = write();
    // Lifted before Close, which still has the index to write.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, handler);

    EXPECT_EQ(status, WriteStatus::Failed);
    ASSERT_TRUE(writer.Close());
    // All nine writes reported success, but the last four were still held and go with the failed
    // one.
    EXPECT_EQ(Probe(file, "stream=nb_frames,nb_read_packets"), "5\n5");
    // The index ends the file: 8 bytes of chunk header and five entries of 16 bytes.
    EXPECT_EQ(AsText(ReadFile(file)).rfind("idx1"), file_size(file) - 8 - 5 * 16);
}

TEST_F(AviWriter, IsFullBeforeItsSizesOverflow) {
    CBottomlessDisk disk;
    ASSERT_TRUE(Open(disk));
    const Bytes frame(1 << 20);
    WriteStatus status = WriteStatus::Written;
    // The bound on the size ends the loop if the writer never reports that it is full.
    while (status == WriteStatus::Written && disk.size < UINT32_MAX)
        status = writer.WriteVideo(frame, 1, true);
    EXPECT_EQ(status, WriteStatus::Full);
    EXPECT_TRUE(writer.Close());
    EXPECT_NEAR(disk.size, INT32_MAX - frame.size(), frame.size());
}

}  // namespace
