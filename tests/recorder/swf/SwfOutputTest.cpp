#include <gmock/gmock.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <random>
#include <set>
#include <sstream>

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
    SwfRecording(int format, int width, int height, bool sound = false, int fps = 10)
        : recorder(width, height) {
        request = recorder.Request(format);
        request.recordSound = sound;
        request.fps = fps;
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

/// A lesson on the simulated machine whose picture and sound can be matched: every second from the
/// first on, the screen turns another grey as a beep of 200 ms begins.
class CMarkedLesson {
public:
    static constexpr int kSize = 64;
    static constexpr std::uint32_t kBeepMs = 200;
    static constexpr int kMarks = 100'000;
    static constexpr std::uint32_t kMarkPhaseMs = 25;

    explicit CMarkedLesson(SwfRecording& recording, std::uint32_t markPhaseMs = kMarkPhaseMs)
        : m_recorder(recording.recorder), m_markPhaseMs(markPhaseMs) {
        m_recorder.sound.level = 0;
        m_recorder.eachStep = [this] { Show(); };
    }

    /// The marks shown so far, and when by the lesson's clock.
    const std::map<int, double>& Shown() const { return m_shown; }

    static std::uint32_t Colour(int mark) { return static_cast<std::uint32_t>(mark) + 1; }
    /// Negative for a colour that is none of theirs.
    static int MarkOfColour(int colour) { return colour > 0 && colour <= kMarks ? colour - 1 : -1; }

private:
    void Show() {
        const std::uint32_t ms = m_recorder.clock.now - m_startedAt;
        // Off the frames' edges: a picture is grabbed some time after each mark.
        const std::uint32_t sinceMark = (ms + 1000 - m_markPhaseMs) % 1000;
        const int mark = static_cast<int>((ms + 1000 - m_markPhaseMs) / 1000) - 1;
        m_recorder.sound.level = mark > 0 && sinceMark < kBeepMs ? 0.5 : 0;
        if (!m_shown.empty() && m_shown.rbegin()->first == mark) return;
        m_shown[mark] = (static_cast<double>(ms) - sinceMark) / 1000;
        m_recorder.screen.Show(Picture::Filled(kSize, kSize, Colour(mark)));
    }

    CSimulatedRecorder& m_recorder;
    std::uint32_t m_markPhaseMs;
    std::uint32_t m_startedAt = m_recorder.clock.now;
    std::map<int, double> m_shown;
};

/// A movie of a marked lesson as a player shows it: when each mark's grey comes on, and when its beep
/// begins, each block of sound played from the frame that holds it. Negative for a mark it lacks.
struct MarkTimes {
    std::map<int, double> shown;
    std::map<int, double> heard;
    double pictureSeconds = 0;
    double soundSeconds = 0;
};

/// Beeps begin where the sound, in steps of 5 ms, rises over a tenth of full scale.
std::vector<double> BeepOnsets(const Sound& sound) {
    constexpr std::size_t kWindow = kSoundRate / 200;
    constexpr double kHeard = 0.1 * 32768;
    std::vector<double> onsets;
    bool loud = false;
    for (std::size_t start = 0; start + kWindow <= sound.size(); start += kWindow) {
        double power = 0;
        for (std::size_t i = start; i < start + kWindow; ++i)
            power += static_cast<double>(sound[i]) * sound[i];
        const bool now = std::sqrt(power / kWindow) > kHeard;
        if (now && !loud) onsets.push_back(static_cast<double>(start) / kSoundRate);
        loud = now;
    }
    return onsets;
}

MarkTimes ReadMarks(const SwfMovie& movie, double fps) {
    struct Block {
        int frame = 0;
        std::size_t samples = 0;
    };
    MarkTimes times;
    std::vector<Block> blocks;
    Bytes mp3;
    int frame = 0, lastMark = 0, seek = 0;
    for (const SwfTag& tag : movie.tags) {
        if (tag.code == ShowFrame) ++frame;
        if (tag.code == DefineBitsLossless) {
            const int mark = CMarkedLesson::MarkOfColour(FirstPixel(tag));
            if (mark > lastMark) times.shown.emplace(mark, frame / fps);
            lastMark = std::max(lastMark, mark);
        }
        if (tag.code == SoundStreamBlock) {
            CByteReader in(tag.body);
            blocks.push_back({.frame = frame, .samples = in.U16Le()});
            const auto skip = static_cast<std::int16_t>(in.U16Le());
            if (blocks.size() == 1) seek = skip;
            const ByteView data = in.Rest();
            mp3.insert(mp3.end(), data.begin(), data.end());
        }
    }
    times.pictureSeconds = frame / fps;
    if (blocks.empty()) return times;
    const CTempDir dir;
    WriteFile(dir / "sound.mp3", mp3);
    const Sound decoded = DecodeSound(dir / "sound.mp3");
    constexpr double kMovieRate = 11025;
    Sound laid;
    // Where each block begins in the decoded stream, counted whole, so that the blocks' rounding adds up to
    // no drift.
    auto movieSamples = static_cast<std::size_t>(seek);
    const auto decodedAt = [](std::size_t samples) {
        return static_cast<std::size_t>(std::lround(static_cast<double>(samples) * kSoundRate / kMovieRate));
    };
    for (const Block& block : blocks) {
        const auto at = static_cast<std::size_t>(std::lround(block.frame / fps * kSoundRate));
        const std::size_t from = decodedAt(movieSamples);
        movieSamples += block.samples;
        const std::size_t count = decodedAt(movieSamples) - from;
        if (laid.size() < at + count) laid.resize(at + count);
        for (std::size_t i = 0; i < count && from + i < decoded.size(); ++i) laid[at + i] = decoded[from + i];
    }
    times.soundSeconds = static_cast<double>(laid.size()) / kSoundRate;
    // Each beep goes with the mark shown nearest to it.
    for (const double onset : BeepOnsets(laid)) {
        const auto nearest = std::ranges::min_element(
            times.shown, {}, [&](const auto& mark) { return std::abs(mark.second - onset); });
        if (nearest != times.shown.end() && std::abs(nearest->second - onset) < 0.5)
            times.heard[nearest->first] = onset;
    }
    return times;
}

std::string Table(const MarkTimes& times) {
    std::ostringstream table;
    table << "mark  picture  sound\n";
    for (const auto& [mark, shown] : times.shown) {
        table << mark << "  " << shown << "  "
              << (times.heard.contains(mark) ? std::to_string(times.heard.at(mark)) : "missing") << "\n";
    }
    table << "picture " << times.pictureSeconds << " s, sound " << times.soundSeconds << " s\n";
    return table.str();
}

// What holds the recording up in mid-lesson, from 3.5 s on; and how much of the lesson it leaves out.
struct Interruption {
    const char* name;
    std::chrono::milliseconds length;
    std::function<void(CSimulatedRecorder&, std::chrono::milliseconds)> hold;
    bool leftOut = false;
};

void PauseFor(CSimulatedRecorder& recorder, std::chrono::milliseconds length) {
    recorder.session.Pause();
    recorder.Run(length);
    recorder.session.Resume();
}

const Interruption kInterruptions[] = {
    {"APause", 2s, PauseFor, true},
    {"ALongPause", 8s, PauseFor, true},
    {"ASuspendedSource", 2s,
     [](CSimulatedRecorder& recorder, std::chrono::milliseconds length) {
         recorder.soundSpeed = 0;
         recorder.Run(length);
         recorder.soundSpeed = 1;
     }},
    {"AFreeze", 6s,
     [](CSimulatedRecorder& recorder, std::chrono::milliseconds length) { recorder.Freeze(length); }},
};

void PrintTo(const Interruption& interruption, std::ostream* out) {
    *out << interruption.name;
}

class SwfInterrupted : public testing::TestWithParam<Interruption> {};
INSTANTIATE_TEST_SUITE_P(, SwfInterrupted, testing::ValuesIn(kInterruptions),
                         [](const testing::TestParamInfo<Interruption>& info) { return info.param.name; });

// Each mark that the recording saw is in the movie within a frame of its time in the lesson, and its beep
// with it; and the movie is as long as the lesson.
TEST_P(SwfInterrupted, KeepsEachBeepWithItsMarkAndTheLessonsLength) {
    const Interruption& interruption = GetParam();
    SwfRecording recording(kSwfPictures, CMarkedLesson::kSize, CMarkedLesson::kSize, /*sound=*/true);
    CSimulatedRecorder& recorder = recording.recorder;
    const CMarkedLesson lesson(recording);
    recorder.Run(3500ms);
    interruption.hold(recorder, interruption.length);
    recorder.Run(6500ms);
    recording.Stop();

    const MarkTimes times = ReadMarks(recording.Read(), 10);
    const double from = 3.5, to = from + std::chrono::duration<double>(interruption.length).count();
    const double leftOut = interruption.leftOut ? to - from : 0;
    constexpr double kFrame = 0.1;
    for (const auto& [mark, at] : lesson.Shown()) {
        if (mark <= 0) continue;
        // What happens meanwhile is not recorded, or in silence; a mark that comes then may show after.
        if ((at > from && at < to + 0.5) || at > to + 6) continue;
        const double due = at > from ? at - leftOut : at;
        ASSERT_TRUE(times.shown.contains(mark) && times.heard.contains(mark)) << mark << "\n" << Table(times);
        EXPECT_NEAR(times.shown.at(mark), due, kFrame + 0.01) << mark << "\n" << Table(times);
        // Either may come first, by half a frame at most.
        EXPECT_NEAR(times.heard.at(mark), times.shown.at(mark), kFrame / 2 + 0.01) << mark << "\n"
                                                                                   << Table(times);
    }
    const double lessonSeconds = to + 6.5 - leftOut;
    EXPECT_NEAR(times.pictureSeconds, lessonSeconds, 2 * kFrame) << Table(times);
    EXPECT_NEAR(times.soundSeconds, times.pictureSeconds, 2 * kFrame) << Table(times);
}

// A device that starts slowly delivers nothing for its first two seconds. The frames shown meanwhile go
// by the time at which the sound will be heard, as those after do: a mark shown just after the sound
// begins keeps its beep within half a frame, at 2 frames a second too.
TEST(SwfPictureOutput, KeepsTheFirstBeepWithItsMarkFromADeviceThatStartsLate) {
    SwfRecording recording(kSwfPictures, CMarkedLesson::kSize, CMarkedLesson::kSize, /*sound=*/true,
                           /*fps=*/2);
    CSimulatedRecorder& recorder = recording.recorder;
    recorder.soundSpeed = 0;
    const CMarkedLesson lesson(recording, /*markPhaseMs=*/200);
    recorder.Run(2000ms);
    recorder.soundSpeed = 1;
    recorder.Run(4000ms);
    recording.Stop();

    const MarkTimes times = ReadMarks(recording.Read(), 2);
    constexpr double kFrame = 0.5;
    for (const int mark : {2, 3, 4, 5}) {
        ASSERT_TRUE(times.shown.contains(mark) && times.heard.contains(mark)) << mark << "\n" << Table(times);
        EXPECT_NEAR(times.heard.at(mark), times.shown.at(mark), kFrame / 2 + 0.01) << mark << "\n"
                                                                                   << Table(times);
    }
}

// The sound's blocks are a little shorter than a frame at most rates. Over ten minutes, what they fall short
// by adds up to no drift; at every rate that a SWF is recorded at, where the coder's delay is a whole
// number of frames, or half of one.
class SwfTenMinutes : public testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(, SwfTenMinutes, testing::Values(2, 5, 10, 12),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "fps";
                         });

TEST_P(SwfTenMinutes, KeepsBeepsWithTheirMarks) {
    const int fps = GetParam();
    SwfRecording recording(kSwfPictures, CMarkedLesson::kSize, CMarkedLesson::kSize, /*sound=*/true, fps);
    const CMarkedLesson lesson(recording);
    recording.recorder.Run(600s);
    recording.Stop();

    const MarkTimes times = ReadMarks(recording.Read(), fps);
    ASSERT_GE(times.heard.size(), 598U) << Table(times);
    double worst = 0;
    for (const auto& [mark, heard] : times.heard)
        worst = std::max(worst, std::abs(heard - times.shown.at(mark)));
    const double last = times.heard.rbegin()->second - times.shown.at(times.heard.rbegin()->first);
    std::printf("%d fps, sound - picture: at the first mark %+.3f s, at the last %+.3f s, at worst %.3f s\n",
                fps, times.heard.begin()->second - times.shown.at(times.heard.begin()->first), last, worst);
    // A mark is grabbed up to a frame after it is shown, and is heard from the start of a block of sound.
    const double frame = 1.0 / fps;
    EXPECT_LT(worst, std::max(0.05, frame / 2 + 0.01)) << Table(times);
    EXPECT_NEAR(last, 0, std::max(0.05, frame / 2 + 0.01));
    EXPECT_NEAR(times.pictureSeconds, 600, std::max(0.15, 2 * frame));
    EXPECT_NEAR(times.soundSeconds, times.pictureSeconds, std::max(0.15, 2 * frame));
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
