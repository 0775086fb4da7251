#include <gmock/gmock.h>

#include <fstream>

#include "recorder/engine/FormatList.h"
#include "recorder/engine/output/jpeg/JpegOutput.h"
#include "recorder/movie/pack/SwfReader.h"
#include "tests/recorder/formats/RawRecording.h"
#include "tests/support/Kzs2Player.h"
#include "tests/support/Process.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/recording/Lesson.h"
#include "tests/support/recording/SimulatedRecorder.h"

// The engine on a real disk that is full from the start or soon after it, or a USB stick that is pulled
// out. Whatever was written, a recording either holds a picture that a reader shows, or is not offered.

namespace {

namespace fs = std::filesystem;
using testing::IsEmpty;

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// About what a reader makes of a picture of the screen; black would be far below.
constexpr double kShowsTheScreenPsnr = 25;

/// How to see the first picture of a recording, if it has one.
using Viewer = std::optional<Picture> (*)(const fs::path& file);

std::optional<Picture> Decoded(const fs::path& file) {
    EXPECT_EQ(DecodeErrors(file), "");
    return DecodePicture(file, 0);
}

/// Screen video spreads the key frame of a photograph over the first few frames; the first slide lasts
/// a second.
std::optional<Picture> DecodedWhole(const fs::path& file) {
    EXPECT_EQ(DecodeErrors(file), "");
    return DecodePicture(file, 0.9);
}

std::optional<Picture> Kzs2Decoded(const fs::path& file) {
    return DecodeKzs2Picture(file, 0);
}

std::optional<Picture> RawDecoded(const fs::path& file) {
    std::optional<Picture> first;
    RawRecording(file, [&](const RawRecording::Frame&, const Picture& picture) {
        if (!first) first = picture;
    });
    return first;
}

std::optional<Picture> FirstJpeg(const fs::path& file) {
    return DecodePicture(CJpegOutput::PicturePath(file, 0));
}

/// A movie shows its first picture with the first frame that has a bitmap in it. Not even the movie of
/// the own codec can show more than what that frame brings.
std::optional<Picture> SwfFirstFrameHasBitmaps(const fs::path& file) {
    const Bytes bytes = ReadFile(file);
    const std::optional<SwfMovie> movie = ReadSwf(bytes);
    EXPECT_TRUE(movie.has_value());
    if (!movie) return std::nullopt;
    // Without its end tag where the stick was pulled out before it.
    const bool ended = !movie->tags.empty() && movie->tags.back().code == SwfTagCode::End;
    EXPECT_EQ(movie->fileLength, bytes.size() + (ended ? 0 : 2));
    EXPECT_EQ(movie->frameCount, std::ranges::count(movie->tags, SwfTagCode::ShowFrame, &SwfTag::code));
    bool bitmaps = false;
    for (const SwfTag& tag : movie->tags) {
        if (tag.code == SwfTagCode::ShowFrame && bitmaps) return Picture{};
        bitmaps = bitmaps || tag.code == SwfTagCode::DefineBitsLossless2 ||
                  tag.code == SwfTagCode::DefineBitsLossless || tag.code == SwfTagCode::DefineBitsJpeg2;
    }
    return std::nullopt;
}

struct Format {
    const char* name;
    int formatIndex;
    /// In place of the variant's own; ".lesson" records the raw container.
    const char* extension;
    Viewer firstPicture;
};

const Format kFormats[] = {
    {"Avi", kAviOwnCodec, nullptr, Kzs2Decoded},
    {"SwfOwnCodec", kSwfOwnCodec, nullptr, SwfFirstFrameHasBitmaps},
    {"FlvH264", kFlvH264, nullptr, Decoded},
    {"Mp4", kMp4H264, nullptr, Decoded},
    {"WmvVideo", kWmvVideo, nullptr, Decoded},
    {"Jpeg", kJpegSequence, nullptr, FirstJpeg},
    {"SwfPictures", kSwfPictures, nullptr, SwfFirstFrameHasBitmaps},
    {"FlvScreenVideo", kFlvScreenVideo, nullptr, DecodedWhole},
    {"WmvScreen", kWmvScreen, nullptr, Decoded},
    {"Raw", kAviOwnCodec, ".lesson", RawDecoded},
};

std::vector<std::string> FilesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string() + " " + std::to_string(entry.file_size()));
    return names;
}

using Kind = CSmallDisk::Kind;

struct Trial {
    Kind kind;
    std::uint64_t free;
    /// Photographs, which fill a disk faster than slides.
    bool film;
    /// When the stick is pulled out, if it is.
    std::optional<std::uint32_t> pullAtMs;
};

std::string Describe(const Trial& trial) {
    const char* kinds[] = {"tmpfs", "ntfs-3g", "fusefat"};
    return std::string(kinds[static_cast<int>(trial.kind)]) + " with " + std::to_string(trial.free) +
           " bytes free, " + (trial.film ? "film" : "slides") +
           (trial.pullAtMs ? ", pulled at " + std::to_string(*trial.pullAtMs) + " ms" : "");
}

std::vector<Trial> Trials() {
    std::vector<Trial> trials;
    for (const bool film : {false, true}) {
        for (const std::uint64_t free : {0, 4 * 1024, 64 * 1024})
            trials.push_back({Kind::Tmpfs, free, film, {}});
        // Room for the spare that stands in for allocated room, and for a few frames besides.
        for (const std::uint64_t free : {0, 400 * 1024}) trials.push_back({Kind::Ntfs, free, film, {}});
    }
    trials.push_back({Kind::Ntfs, 4 << 20, true, 4000});
    return trials;
}

class FullDisk : public testing::TestWithParam<Format> {};

TEST_P(FullDisk, KeepsAFileOnlyWithAPictureInItAndSaysTheDiskIsFull) {
    const Format& format = GetParam();
    for (const Trial& trial : Trials()) {
        SCOPED_TRACE(Describe(trial));
        CSmallDisk disk(trial.kind, trial.free);
        ASSERT_TRUE(disk.Mounted());
        ASSERT_TRUE(disk.HasFree(trial.free)) << disk.Free();

        CSimulatedRecorder recorder(kWidth, kHeight);
        RecordingRequest request = recorder.Request(format.formatIndex);
        request.path = disk.Lessons() / request.path.filename();
        if (format.extension) request.path.replace_extension(format.extension);
        // Something new every second, so that the disk fills whichever the format.
        std::vector<Picture> shown;
        const auto show = [&](int second) {
            const Picture picture =
                trial.film ? Photograph({second * 1000, 0, kWidth, kHeight}) : Slide(second, kWidth, kHeight);
            recorder.screen.Show(picture);
            shown.push_back(recorder.ScreenWithCursor());
        };
        show(0);
        const std::uint32_t begun = recorder.clock.now;
        recorder.eachStep = [&] {
            const std::uint32_t elapsed = recorder.clock.now - begun;
            if (elapsed % 1000 == 0) show(static_cast<int>(elapsed / 1000));
            if (trial.pullAtMs && elapsed == *trial.pullAtMs) disk.Pull();
        };

        const StartResult started = recorder.Start(request);
        if (started != StartResult::Started) {
            EXPECT_EQ(started, StartResult::DiskFull);
            EXPECT_THAT(FilesIn(disk.Lessons()), IsEmpty());
            continue;
        }
        for (int i = 0; i < 100 && !recorder.stopAsked; ++i) recorder.Run(10s);
        ASSERT_TRUE(recorder.stopAsked);
        const std::optional<RecordingSummary> summary = recorder.session.Stop();
        ASSERT_TRUE(summary.has_value());
        EXPECT_TRUE(summary->failed);
        EXPECT_EQ(recorder.disk.TakeFailure(), trial.pullAtMs ? WriteFailure::Other : WriteFailure::DiskFull);
        if (trial.pullAtMs) {
            ASSERT_TRUE(disk.PlugIn());
        }
        if (!summary->holdsPicture) {
            // A file that could not be removed from a pulled stick is at least not offered.
            if (!trial.pullAtMs) {
                EXPECT_THAT(FilesIn(disk.Lessons()), IsEmpty());
            }
            continue;
        }
        EXPECT_NE(trial.free, 0);
        const std::optional<Picture> first = format.firstPicture(request.path);
        ASSERT_TRUE(first.has_value()) << "offered without a picture";
        if (first->width == 0) continue;  // Only its frames are known.
        double best = 0;
        for (const Picture& picture : shown) best = std::max(best, Psnr(*first, picture));
        EXPECT_GE(best, kShowsTheScreenPsnr);
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, FullDisk, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<Format>& info) { return info.param.name; });

}  // namespace
