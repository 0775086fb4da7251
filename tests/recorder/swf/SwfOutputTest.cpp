#include <gmock/gmock.h>
#include <zlib.h>

#include <map>
#include <random>
#include <set>

#include "recorder/movie/pack/SwfReader.h"
#include "shared/ByteReader.h"
#include "tests/support/Media.h"
#include "tests/support/Process.h"
#include "tests/support/recording/Lesson.h"
#include "tests/support/recording/SimulatedRecorder.h"

namespace {

using enum SwfTagCode;

constexpr int kCursorDepth = 310;

/// A recording on the simulated machine, and its file.
struct SwfRecording {
    SwfRecording(int format, int width, int height, bool sound = false) : recorder(width, height) {
        request = recorder.Request(format);
        request.recordSound = sound;
        recorder.screen.Show(Slide(0, width, height));
        EXPECT_EQ(recorder.Start(request), StartResult::Started);
    }

    void Tick() { recorder.Run(100ms); }

    /// Fails the test unless the header describes the file, with or without its end tag.
    SwfMovie Read() {
        file = ReadFile(request.path);
        SwfMovie movie = ReadSwf(file).value_or(SwfMovie{});
        const bool ended = !movie.tags.empty() && movie.tags.back().code == End;
        EXPECT_EQ(ended, recorder.session.State() == RecordingState::Stopped);
        EXPECT_EQ(movie.fileLength, file.size() + (ended ? 0 : 2));
        EXPECT_EQ(movie.frameCount, std::ranges::count(movie.tags, ShowFrame, &SwfTag::code));
        return movie;
    }

    RecordingSummary Stop() { return recorder.session.Stop().value_or(RecordingSummary{.failed = true}); }

    CSimulatedRecorder recorder;
    RecordingRequest request;
    Bytes file;
};

std::vector<SwfTagCode> Codes(const SwfMovie& movie) {
    std::vector<SwfTagCode> codes;
    std::ranges::transform(movie.tags, std::back_inserter(codes), &SwfTag::code);
    return codes;
}

/// The depths at which new shapes were placed, in order.
std::vector<int> PlacedDepths(const SwfMovie& movie) {
    constexpr int kHasCharacter = 0x02;
    std::vector<int> depths;
    for (const SwfTag& tag : movie.tags) {
        CByteReader in(tag.body);
        if (tag.code == PlaceObject2 && in.U8() & kHasCharacter) depths.push_back(in.U16Le());
    }
    return depths;
}

std::vector<int> DefinedIds(const SwfMovie& movie) {
    const std::set defining{DefineBitsLossless, DefineBitsLossless2, DefineBitsJpeg2, DefineShape3};
    std::vector<int> ids;
    for (const SwfTag& tag : movie.tags) {
        if (defining.contains(tag.code)) ids.push_back(CByteReader(tag.body).U16Le());
    }
    return ids;
}

/// The pixels of a lossless bitmap of 32 bits, when it has all of them.
std::optional<Bytes> LosslessPixels(const SwfTag& bitmap) {
    CByteReader in(bitmap.body.subspan(3));
    const std::size_t width = in.U16Le();
    Bytes pixels(width * in.U16Le() * 4);
    const ByteView data = in.Rest();
    uLongf size = pixels.size();
    if (uncompress(pixels.data(), &size, data.data(), data.size()) != Z_OK || size != pixels.size())
        return std::nullopt;
    return pixels;
}

bool HasAllItsPixels(const SwfTag& bitmap) {
    return LosslessPixels(bitmap).has_value();
}

/// Changes a pixel in each of the first tiles of a screen of 1280 x 960.
void TouchTiles(CFakeScreen& screen, int tiles, std::uint32_t colour) {
    for (int tile = 0; tile < tiles; ++tile) {
        screen.Show(Picture::Filled(1, 1, colour), tile % 4 * 320 + 100, tile / 4 * 240 + 100);
    }
}

TEST(SwfCodecOutput, CarriesThePlayerAndOneStripForEachChangedFrame) {
    SwfRecording recording(kSwfOwnCodec, 640, 480, /*sound=*/true);
    recording.recorder.soundSpeed = 0;
    recording.recorder.screen.Show(Photograph({0, 0, 64, 64}), 100, 100);
    recording.Tick();
    recording.Tick();
    recording.recorder.cursor.position = {50, 60};
    recording.Tick();
    recording.recorder.screen.Show(Picture::Filled(4, 4, 0xFF0000), 400, 400);
    recording.Tick();
    recording.Stop();

    const SwfMovie movie = recording.Read();
    const std::vector<std::vector<SwfTagCode>> parts = {
        {FileAttributes, SetBackgroundColor, DefineSceneAndFrameLabelData, DoAbc, SymbolClass},
        {DefineShape3, PlaceObject2},                       // The size marker.
        {DefineBitsLossless2, DefineShape3, PlaceObject2},  // The cursor.
        {DefineShape3, PlaceObject2},                       // The key-frame marker.
        {DefineBitsLossless, DefineShape3, PlaceObject2, DefineBitsJpeg2, DefineShape3, PlaceObject2},
        {SoundStreamHead2, ShowFrame},
        {ShowFrame},
        {ShowFrame},
        {PlaceObject2, ShowFrame},
        {DefineBitsLossless, DefineShape3, PlaceObject2, ShowFrame, End}};
    std::vector<SwfTagCode> expected;
    for (const auto& part : parts) std::ranges::copy(part, std::back_inserter(expected));
    EXPECT_EQ(Codes(movie), expected);
    EXPECT_THAT(PlacedDepths(movie), testing::ElementsAre(0, kCursorDepth, 1, 2, 3, 4));
    // In a long movie, ffmpeg stops at a bitmap that is short of pixels and loses the sound behind it.
    for (const SwfTag& tag : movie.tags) EXPECT_TRUE(tag.code != DefineBitsLossless || HasAllItsPixels(tag));
}

TEST(SwfPictureOutput, WidensASmallRegionWithinThePicture) {
    SwfRecording recording(kSwfPictures, 640, 480);
    recording.Tick();
    recording.recorder.screen.Show(Picture::Filled(5, 1, 0xFF0000), 635, 479);
    recording.Tick();

    const SwfMovie movie = recording.Read();
    const auto region = std::span(movie.tags).last(4);
    EXPECT_THAT(region[0].body.subspan(3, 4), testing::ElementsAre(16, 0, 16, 0));
    // Depth 2, shape 6, at (624, 464).
    EXPECT_THAT(region[2].body, testing::ElementsAreArray(FromHex("06 02 00 06 00 1E C3 01 22 00")));
}

TEST(SwfPictureOutput, KeepsClearOfTheCursorAndStopsBeforeItsIdsWrap) {
    SwfRecording recording(kSwfPictures, 1280, 960);
    for (int round = 0; round < 3000 && !recording.recorder.stopAsked; ++round) {
        // The small steps at first put the last sixteen regions before a key frame across the cursor's depth.
        TouchTiles(recording.recorder.screen, round < 9 ? 1 : 16, round + 1);
        recording.Tick();
    }
    EXPECT_TRUE(recording.recorder.stopAsked);
    EXPECT_FALSE(recording.Stop().failed);

    const SwfMovie movie = recording.Read();
    const std::vector<int> depths = PlacedDepths(movie);
    EXPECT_EQ(std::ranges::max(std::span(depths).subspan(1)), kCursorDepth - 1);
    const std::vector<int> ids = DefinedIds(movie);
    EXPECT_GE(ids.back(), 0xFFF9);
    EXPECT_EQ(ids.back(), std::ssize(ids));
}

/// The first pixel of a lossless bitmap of 32 bits, as 0xRRGGBB; negative for none.
int FirstPixel(const SwfTag& bitmap) {
    constexpr int kPix32 = 5;
    const std::optional<Bytes> argb =
        bitmap.body.size() > 2 && bitmap.body[2] == kPix32 ? LosslessPixels(bitmap) : std::nullopt;
    if (!argb || argb->size() < 4) return -1;
    return (*argb)[1] << 16 | (*argb)[2] << 8 | (*argb)[3];
}

// The user interface takes the sound late, and the capture thread ticks late, at random: the sound comes
// before or after the frame of its time, or after the next. Each frame still holds the picture and the
// sound of one moment.
TEST(SwfPictureOutput, EachFrameHoldsThePictureAndTheSoundOfOneMoment) {
    SwfRecording recording(kSwfPictures, 64, 64, /*sound=*/true);
    CSimulatedRecorder& recorder = recording.recorder;
    std::mt19937 random(7);
    // The screen's colour counts the steps of 10 ms since the start.
    constexpr int kStepMs = 10;
    const std::uint32_t startedAt = recorder.clock.now;
    int heldSteps = 0;
    recorder.eachStep = [&] {
        recorder.screen.Show(Picture::Filled(64, 64, (recorder.clock.now - startedAt) / kStepMs));
        recorder.takesSound = random() % 5 == 0;
        // The capture thread is held up for 30 ms at most: less than half a frame, by which a tick
        // would stand for the frame after.
        recorder.ticks = heldSteps == 3 || random() % 2 == 0;
        heldSteps = recorder.ticks ? 0 : heldSteps + 1;
    };
    recorder.Run(30s);
    recording.Stop();

    // What each frame shows and plays from its start: the time at which it was grabbed, its block.
    struct Frame {
        int grabbedAt = -1;
        int block = -1;
    };
    std::vector<Frame> frames;
    Frame frame;
    int blocks = 0;
    for (const SwfTag& tag : recording.Read().tags) {
        if (tag.code == DefineBitsLossless && FirstPixel(tag) >= 0)
            frame.grabbedAt = FirstPixel(tag) * kStepMs;
        if (tag.code == SoundStreamBlock) frame.block = blocks++;
        if (tag.code != ShowFrame) continue;
        frames.push_back(frame);
        frame.block = -1;
    }
    ASSERT_GT(blocks, 250);
    // Once the sound's clock has settled: a picture comes as late as its tick, and never a frame.
    constexpr int kFrameMs = 100;
    std::map<int, int> offsets;
    for (std::size_t i = 30; i + 1 < frames.size(); ++i) {
        ASSERT_GE(frames[i].block, 0) << "frame " << i << " has no sound";
        ++offsets[frames[i].grabbedAt - frames[i].block * kFrameMs];
    }
    EXPECT_LT(offsets.rbegin()->first - offsets.begin()->first, kFrameMs / 2)
        << testing::PrintToString(offsets);
}

TEST(SwfOutput, StopsBeforeTheFrameCountWraps) {
    SwfRecording recording(kSwfOwnCodec, 64, 64);
    for (int i = 0; i < 1000 && !recording.recorder.stopAsked; ++i) {
        recording.recorder.clock.now += 10'000;
        recording.Tick();
    }
    EXPECT_TRUE(recording.recorder.stopAsked);
    EXPECT_FALSE(recording.Stop().failed);
    EXPECT_EQ(recording.Read().frameCount, 65535);
}

class SwfVariant : public testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(, SwfVariant, testing::Values(kSwfOwnCodec, kSwfPictures));

TEST_P(SwfVariant, SoundLastsAsLongAsTheFramesAtAnySpeedOfItsClock) {
    SwfRecording recording(GetParam(), 320, 240, /*sound=*/true);
    for (const double speed : {1.0, 0.7, 1.6}) {
        recording.recorder.soundSpeed = speed;
        recording.recorder.Run(20s);
    }
    const RecordingSummary summary = recording.Stop();

    const SwfMovie movie = recording.Read();
    EXPECT_EQ(movie.frameCount, summary.framesWritten);
    const auto bothSound = [](SwfTagCode a, SwfTagCode b) { return a == SoundStreamBlock && b == a; };
    const std::vector<SwfTagCode> codes = Codes(movie);
    EXPECT_EQ(std::ranges::adjacent_find(codes, bothSound), codes.end());

    EXPECT_EQ(Probe(recording.request.path, "stream=codec_name", "a:0"), "mp3");
    const Sound sound = DecodeSound(recording.request.path);
    // The clock's leaps each cost a block's worth, as the sound heard meanwhile is laid anew.
    EXPECT_NEAR(static_cast<double>(sound.size()) / kSoundRate, movie.frameCount / 10.0, 0.5);
}

TEST_P(SwfVariant, AFullDiskEndsTheRecordingAfterItsLastWholeFrame) {
    SwfRecording recording(GetParam(), 320, 240);
    recording.recorder.Run(1s);
    const int framesBefore = recording.Read().frameCount;
    EXPECT_EQ(framesBefore, 11);

    recording.recorder.disk.room = 0;
    recording.recorder.screen.Show(Photograph({0, 0, 320, 240}));
    recording.Tick();
    EXPECT_TRUE(recording.recorder.stopAsked);
    EXPECT_TRUE(recording.Stop().failed);
    EXPECT_EQ(recording.Read().frameCount, framesBefore);
}

}  // namespace
