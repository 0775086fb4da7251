/*
 * Records WMV files and checks them from outside, with ffmpeg's tools and with GStreamer. Most
 * tests go through CWmvRecorder, which builds its request up front so that a test can still change
 * it before Begin, then feeds the screen and ends with a Stop that reports success. The last test
 * drives CWmvOutput directly, because it needs frame and sound times that a simulated session
 * would not produce.
 */
#include <gmock/gmock.h>

#include <sstream>

#include "recorder/engine/output/wmv/WmvOutput.h"
#include "tests/support/Desktop.h"
#include "tests/support/recording/Lesson.h"
#include "tests/support/recording/SimulatedRecorder.h"

namespace {

using std::filesystem::path;

struct PacketTime {
    double seconds = 0;
    bool key = false;
};

// Reads pairs of time and flags until one does not parse, so the list ends at the first packet
// whose time is not a number. A key packet is one whose flags begin with K.
std::vector<PacketTime> PacketTimes(const path& file, const std::string& stream) {
    std::istringstream lines(Probe(file, "packet=dts_time,flags", stream));
    std::vector<PacketTime> packets;
    std::string flags;
    for (double seconds = 0; lines >> seconds >> flags;) packets.push_back({seconds, flags[0] == 'K'});
    return packets;
}

/// The last picture as GStreamer, whose demuxer shares nothing with ffmpeg's, decodes it.
Picture LastPictureByGStreamer(const path& file) {
    const CTempDir dir;
    const Outcome outcome = Execute({"gst-launch-1.0", "-q", "filesrc", "location=" + file.string(), "!",
                                     "asfdemux", "!", "avdec_wmv2", "!", "matroskamux", "!", "filesink",
                                     "location=" + (dir / "raw.mkv").string()});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    return DecodePicture(dir / "raw.mkv");
}

bool EndsWithAnIndex(const path& file) {
    const Bytes bytes = ReadFile(file);
    return AsText(bytes).find(AsText(FromHex("90080033 B1E5 CF11 89F4"))) != std::string_view::npos;
}

struct CWmvRecorder : CSimulatedRecorder {
    explicit CWmvRecorder(int formatIndex, int width = 320, int height = 240, int depth = 32)
        : CSimulatedRecorder(width, height, depth), request(Request(formatIndex)) {
        screen.Show(Slide(1, width, height));
    }

    void Begin() { ASSERT_EQ(Start(request), StartResult::Started); }
    // A Stop that returns no summary counts as a failure too, so true means that a recording was
    // really finished.
    bool End() { return !session.Stop().value_or(RecordingSummary{.failed = true}).failed; }

    // Shows a new part of the photograph every 100 ms, so 150 frames make 15 s of constant motion.
    // It ends early once the recorder asks to stop, which lets a test request more film than the
    // disk can hold.
    void ShowFilm(int frames) {
        for (int frame = 0; frame < frames && !stopAsked; ++frame) {
            screen.Show(Photograph({frame * 37, frame * 23, 320, 200}));
            Run(100ms);
        }
    }

    RecordingRequest request;
};

TEST(WmvOutput, RecordsScreenCursorAndSoundAtEveryDepthAndRate) {
    const struct {
        int formatIndex, width, height, depth, soundQuality;
        const char* sampleRate;
    } cases[] = {{kWmvVideo, 320, 240, 32, 0, "8000"},
                 {kWmvScreen, 328, 241, 24, 1, "11025"},
                 {kWmvScreen, 320, 232, 16, 4, "16000"}};
    for (const auto& [formatIndex, width, height, depth, soundQuality, sampleRate] : cases) {
        SCOPED_TRACE(depth);
        CWmvRecorder recorder(formatIndex, width, height, depth);
        const path& file = recorder.request.path;
        recorder.request.soundQuality = soundQuality;
        recorder.Begin();
        recorder.Run(1s);
        recorder.screen.Show(Slide(2, width, height));
        recorder.Run(1s);
        recorder.cursor.position = {96, 160};
        recorder.Run(2s);
        ASSERT_TRUE(recorder.End());

        // The height is rounded down to an even number: of 241 rows 240 are compared, and the odd
        // last row is not expected in the file.
        Picture expected = recorder.screen.Shown().Crop({0, 0, width, height / 2 * 2});
        // The simulated screen is compared without its cursor, so the cursor is painted in at the
        // position it was last given.
        expected.Fill({96, 160, CFakeCursor::kSize, CFakeCursor::kSize}, CFakeCursor::kColour);
        EXPECT_EQ(DecodeErrors(file), "");
        EXPECT_GT(Psnr(DecodePicture(file), expected), 33);
        EXPECT_GT(Psnr(LastPictureByGStreamer(file), expected), 33);
        EXPECT_EQ(Probe(file, "stream=codec_name,codec_tag_string"), "wmv2\nWMV2");
        EXPECT_EQ(Probe(file, "stream=codec_name,sample_rate,bit_rate", "a:0"),
                  std::string("wmav2\n") + sampleRate + "\n24000");
        EXPECT_NEAR(DurationSeconds(file), 4, 0.25);
        EXPECT_NEAR(ToneLevel(DecodeSound(file), kMicrophoneHertz), 0.5, 0.05);
    }
}

TEST(WmvOutput, AStillScreenCostsFewPicturesAndKeepsItsKeyFramesAndItsLength) {
    CWmvRecorder recorder(kWmvVideo);
    recorder.request.recordSound = false;
    recorder.Begin();
    recorder.Run(65'500ms);
    ASSERT_TRUE(recorder.End());

    const std::vector<PacketTime> pictures = PacketTimes(recorder.request.path, "v:0");
    // About one picture a second is expected of a still screen: between 61 and 79 here, where ten
    // a second would make 655.
    ASSERT_THAT(pictures.size(), testing::AllOf(testing::Gt(60), testing::Lt(80)));
    // The last picture carries the time of the end, so that the file lasts the full 65.5 s
    // although nothing moved.
    EXPECT_NEAR(pictures.back().seconds, 65.5, 0.01);
    double lastKey = 0;
    for (const PacketTime& picture : pictures) {
        // Every picture is measured from the key frame before it, and a key frame from its
        // predecessor, so no two key frames may lie more than 20 s apart.
        EXPECT_LE(picture.seconds - lastKey, 20);
        if (picture.key) lastKey = picture.seconds;
    }
    EXPECT_EQ(Probe(recorder.request.path, "format=nb_streams"), "1");
}

TEST(WmvOutput, TheVideoCodecKeepsItsBitRateAndTheScreenCodecItsSharpness) {
    const auto record = [](int formatIndex) {
        CWmvRecorder recorder(formatIndex);
        recorder.request.recordSound = false;
        recorder.Begin();
        recorder.ShowFilm(150);
        EXPECT_TRUE(recorder.End());
        const Area film = {32, 32, 256, 160};
        // 150 frames of 100 ms last 15 s, so bytes times 8 over 15 is the bit rate of the whole
        // file, container included. The video codec must land between 115,000 and 185,000.
        return std::pair(
            file_size(recorder.request.path) * 8 / 15,
            Psnr(DecodePicture(recorder.request.path).Crop(film), recorder.screen.Shown().Crop(film)));
    };
    const auto [videoBitRate, videoPsnr] = record(kWmvVideo);
    EXPECT_NEAR(videoBitRate, 150'000, 35'000);
    EXPECT_GT(record(kWmvScreen).second, videoPsnr + 2);
}

TEST(WmvOutput, TheFileIsWholeAtEveryMomentAndWhenTheDiskFills) {
    // Three sizes, 41,000 bytes apart, let the disk fill at different points of the writing, so
    // that the result does not hang on one lucky spot.
    for (const std::uint64_t room : {60'000, 101'000, 142'000}) {
        SCOPED_TRACE(room);
        CWmvRecorder recorder(kWmvScreen);
        const path& file = recorder.request.path;
        recorder.disk.room = room;
        recorder.Begin();
        recorder.Run(1s);
        // The session is still running here, so what is on the disk must already be decodable
        // before Stop has completed anything.
        EXPECT_EQ(DecodeErrors(file), "");
        EXPECT_NEAR(DurationSeconds(file), 1, 0.5);

        recorder.ShowFilm(200);
        ASSERT_TRUE(recorder.stopAsked);
        const RecordingSummary summary = recorder.session.Stop().value_or(RecordingSummary());
        EXPECT_TRUE(summary.failed);
        EXPECT_EQ(DecodeErrors(file), "");
        // At ten frames a second the summary's count gives the length: 50 frames written must mean
        // about 5 s in the file, so frames lost to the full disk may not be counted.
        EXPECT_NEAR(DurationSeconds(file), summary.framesWritten / 10.0, 0.25);
        EXPECT_TRUE(EndsWithAnIndex(file));
        EXPECT_GT(Psnr(LastPictureByGStreamer(file), DecodePicture(file)), 45);
    }
}

TEST(WmvOutput, TimesStaySoundWhenTheClockStepsBackAndSoundIsLateOrDropped) {
    CFakeDisk disk;
    CFakeCursor pointer;
    CCursorCapture cursor(pointer);
    const CTempDir dir;
    const path file = dir / "a.wmv";
    CWmvOutput output(CWmvOutput::Codec::Video);
    ASSERT_EQ(output.Open({disk, cursor, file, 64, 64, 32, 10, true, kSoundQualities[2].format, 4000}),
              OpenResult::Opened);

    Bytes pixels;
    const TileRect tile = {0, 0, 63, 63};
    FrameTick tick = {.picture = FrameView::Allocate(pixels, 64, 64, 32), .changed = {&tile, 1}};
    // Sends the same picture each time with its whole area marked as changed; only the time
    // differs from call to call.
    const auto writeFrame = [&](std::uint32_t elapsedMs) {
        tick.elapsedMs = elapsedMs;
        EXPECT_EQ(output.WriteFrame(tick).status, WriteStatus::Written);
    };
    // 4000 samples at 16,000 a second last 250 ms, which is the step by which writeSound advances.
    const Sound pcm(4000);
    std::uint32_t soundMs = 0;
    // Members in braces are initialized from left to right, so startMs takes the old soundMs
    // before endMs moves it on by 250. The time advances for every buffer, whether or not the
    // output keeps it.
    const auto writeSound = [&](int buffers) {
        while (buffers-- > 0)
            EXPECT_EQ(output.WriteSound({.pcm = pcm, .startMs = soundMs, .endMs = soundMs += 250}).status,
                      WriteStatus::Written);
    };

    for (const std::uint32_t elapsedMs : {0, 20'000, 19'000, 20'001}) writeFrame(elapsedMs);
    writeSound(40);  // The queue holds 15.
    writeFrame(21'000);
    writeSound(4);
    ASSERT_EQ(output.Close(0).status, WriteStatus::Written);

    EXPECT_EQ(DecodeErrors(file), "");
    // Times must rise strictly, so one that does not pass its predecessor becomes the predecessor
    // plus 1: 19,000 after 20,000 turns into 20,001, and the real 20,001 then has to become
    // 20,002.
    EXPECT_EQ(Probe(file, "packet=dts"), "0\n20000\n20001\n20002\n21000");
    const std::vector<PacketTime> sound = PacketTimes(file, "a:0");
    constexpr double kBlockSeconds = 512.0 / 16'000;
    // Of the 40 buffers sent in one go 15 are kept, and the 4 after the next frame make 19, or
    // 4.75 s of sound.
    ASSERT_NEAR(sound.size() * kBlockSeconds, 19 * 0.25, 2 * kBlockSeconds);
    // All 44 buffers end at 11 s. The last block must still lie there, so dropped sound leaves a
    // gap and does not pull later sound forward.
    EXPECT_NEAR(sound.back().seconds, 11, 2 * kBlockSeconds);
}

}  // namespace
