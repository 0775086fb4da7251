/*
 * Turns a recording into stamped frames, each with one grey level, plus mono sound, and finds
 * tones in that sound. ReadTimeline picks a reader by format, and every reader fills the same
 * Timeline, so callers can compare formats without knowing the container. Each grey is a median,
 * which keeps small things on the screen from shifting it while a flash over most of the screen
 * does. ToneLevels measures one pitch in short overlapping windows; TonePeak and ToneOnset both
 * draw on it.
 */
#include "tests/recorder/sync/Timeline.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <sstream>

#include "recorder/engine/FormatList.h"
#include "recorder/movie/pack/SwfReader.h"
#include "shared/ByteReader.h"
#include "tests/recorder/formats/RawRecording.h"
#include "tests/support/Files.h"
#include "tests/support/Kzs2Player.h"
#include "tests/support/Process.h"

namespace {

namespace fs = std::filesystem;

// Taken by value because nth_element reorders it. With an even count this is the upper of the two
// middle values: {1, 2, 3, 4} gives 3. The -1 for no values lies below any real grey, which runs
// from 0 to 255.
double Median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::ranges::nth_element(values, values.begin() + values.size() / 2);
    return values[values.size() / 2];
}

// ffmpeg's pictures, small: a flash fills the screen.
constexpr int kThumbWidth = 32;
constexpr int kThumbHeight = 20;

}  // namespace

std::vector<Timeline::Frame> FfmpegFrames(const fs::path& file) {
    std::istringstream stamps(Execute({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                       "frame=best_effort_timestamp_time", "-of", "csv=p=0", file})
                                  .out);
    // One byte a pixel with no headers, and passthrough neither drops nor repeats frames, so
    // picture i belongs to stamp i.
    const std::string pixels =
        Execute({"ffmpeg", "-nostdin", "-v", "error", "-i", file, "-an", "-vf",
                 "scale=" + std::to_string(kThumbWidth) + ":" + std::to_string(kThumbHeight), "-fps_mode",
                 "passthrough", "-pix_fmt", "gray", "-f", "rawvideo", "-"})
            .out;
    constexpr std::size_t kThumbBytes = kThumbWidth * kThumbHeight;
    std::vector<Timeline::Frame> frames;
    // Reading ends at the first text that is not a number; the count check below then shows the
    // stamps after it as missing.
    for (double seconds = 0; stamps >> seconds;) frames.push_back({.seconds = seconds});
    EXPECT_EQ(frames.size(), pixels.size() / kThumbBytes) << "ffprobe and ffmpeg count the frames alike";
    // EXPECT_EQ lets the test run on after a mismatch, so the list is cut to the pictures there
    // are, or the loop would read past the end of the pixels.
    frames.resize(std::min(frames.size(), pixels.size() / kThumbBytes));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        std::vector<double> thumb(kThumbBytes);
        for (std::size_t j = 0; j < kThumbBytes; ++j)
            thumb[j] = static_cast<unsigned char>(pixels[i * kThumbBytes + j]);
        frames[i].grey = Median(thumb);
    }
    return frames;
}

Sound FfmpegSound(const fs::path& file, bool fromTimeZero) {
    const std::string filter = fromTimeZero ? "aresample=async=1:first_pts=0" : "aresample=async=1";
    return SoundFromBytes(
        AsBytes(Execute({"ffmpeg", "-nostdin", "-v", "error", "-i", file, "-vn", "-af", filter, "-ac", "1",
                         "-ar", std::to_string(kSoundRate), "-f", "s16le", "-"})
                    .out));
}

namespace {

Timeline FfmpegTimeline(const fs::path& file, int fps) {
    Timeline timeline{.frames = FfmpegFrames(file), .sound = FfmpegSound(file, true)};
    // The last frame has no successor to end it, so it is given one frame's length: stamped 9.9 at
    // 10 fps, it ends at 10.0.
    if (!timeline.frames.empty()) timeline.pictureSeconds = timeline.frames.back().seconds + 1.0 / fps;
    return timeline;
}

/// Pictures through KZS1.so, by the AVI's index; sound through ffmpeg.
Timeline AviTimeline(const fs::path& file, int fps) {
    Timeline timeline{.sound = FfmpegSound(file, true)};
    const std::vector<Kzs2Sample> samples = ReadKzs2Samples(file);
    // One player takes all packets in file order, so its picture carries over from one sample to
    // the next.
    CKzs2Player player(std::atoi(Probe(file, "stream=width").c_str()),
                       std::atoi(Probe(file, "stream=height").c_str()));
    for (const Kzs2Sample& sample : samples) {
        // A packet that fails is reported, but its frame is still entered with whatever the player
        // shows, so later frames keep their places.
        EXPECT_TRUE(player.Decode(sample.packet)) << "frame " << sample.frame;
        timeline.frames.push_back({.seconds = sample.seconds, .grey = MainGrey(player.Shown())});
    }
    // From the container's own frame count, not from the samples read above: 25 frames at 10 fps
    // end at 2.5 s.
    timeline.pictureSeconds = std::atof(Probe(file, "stream=nb_frames").c_str()) / fps;
    return timeline;
}

Timeline RawTimeline(const fs::path& file) {
    Timeline timeline;
    // The callback runs while raw is still being constructed, when raw.fps cannot be read yet. The
    // frame numbers wait here and become seconds afterwards; both lists grow together, so they
    // share an index.
    std::vector<int> firstFrames;
    const RawRecording raw(file, [&](const RawRecording::Frame& frame, const Picture& picture) {
        firstFrames.push_back(frame.first);
        timeline.frames.push_back({.grey = MainGrey(picture)});
    });
    // At least 1, so that a rate of zero does not divide by zero; as a double it also keeps the
    // divisions below from truncating.
    const double fps = std::max(raw.fps, 1);
    for (std::size_t i = 0; i < firstFrames.size(); ++i) timeline.frames[i].seconds = firstFrames[i] / fps;
    // A stored frame may stand for several: first 48 with count 2 at 10 fps ends at 5.0 s.
    if (!raw.frames.empty())
        timeline.pictureSeconds = (raw.frames.back().first + raw.frames.back().count) / fps;
    // The container has no time stamps for its sound: it plays from the start.
    timeline.sound = raw.DecodedSound();
    return timeline;
}

/// The grey of most of a bitmap tag's picture; negative for one that is none. The own codec's strips carry
/// the pixels of its new blocks among its control data, which has no red: their grey is that of the
/// pixels that are grey and not black.
double BitmapGrey(const SwfTag& tag, bool codecStrip, double& area) {
    // The body opens with the two-byte character id. Wherever -1 is returned before the pixels are
    // read, area keeps the caller's value.
    CByteReader in(tag.body);
    in.Skip(2);
    if (tag.code == SwfTagCode::DefineBitsJpeg2) {
        if (codecStrip) return -1;
        const CTempDir dir;
        WriteFile(dir / "region.jpg", in.Rest());
        const Picture picture = DecodePicture(dir / "region.jpg");
        area = static_cast<double>(picture.width) * picture.height;
        return MainGrey(picture);
    }
    constexpr int kPix24 = 5;
    if (in.U8() != kPix24) return -1;
    const int width = in.U16Le();
    const int height = in.U16Le();
    // Widened before multiplying, since two 16-bit sides times four can overflow an int.
    Bytes pixels(static_cast<std::size_t>(width) * height * 4);
    const ByteView data = in.Rest();
    uLongf size = pixels.size();
    // uncompress sets size to what it really wrote, so data shorter than the picture is turned
    // down instead of leaving zeros that would count as black.
    if (!in.Ok() || uncompress(pixels.data(), &size, data.data(), data.size()) != Z_OK ||
        size != pixels.size())
        return -1;
    std::vector<double> greens;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        const std::uint8_t red = pixels[i + 1], green = pixels[i + 2], blue = pixels[i + 3];
        if (!codecStrip || (red == green && green == blue && red > 0)) greens.push_back(green);
    }
    // Only the pixels that were counted, so a strip made up mostly of control data weighs little
    // against other bitmaps in its frame.
    area = static_cast<double>(greens.size());
    return greens.empty() ? -1 : Median(greens);
}

/// Frame f of the movie is on show from f / rate on; each sound block plays from its frame on.
Timeline SwfTimeline(const fs::path& file, bool ownCodec) {
    Timeline timeline;
    const Bytes bytes = ReadFile(file);
    const std::optional<SwfMovie> movie = ReadSwf(bytes);
    EXPECT_TRUE(movie.has_value()) << "The movie's tags are whole";
    if (!movie) return timeline;
    CByteReader header(bytes);
    header.Skip(8);
    // The frame rectangle is a 5-bit width followed by four fields of that width. A width of 15
    // makes 65 bits, so 9 bytes; one is already read and 8 are skipped.
    const int rectBits = 5 + 4 * (header.U8() >> 3);
    header.Skip(static_cast<std::size_t>((rectBits + 7) / 8 - 1));
    // Fixed point with 8 fractional bits: 2560 means 10 frames a second.
    const double rate = header.U16Le() / 256.0;

    struct Block {
        int frame = 0;
        std::size_t samples = 0;
    };
    std::vector<Block> blocks;
    Bytes mp3;
    double soundRate = 0;
    /// The coder's delay, which a player skips.
    int firstSeek = 0;
    int frame = 0;
    // The grey outlives ShowFrame, because a frame without a new bitmap goes on showing the old
    // one; largest starts afresh with each frame.
    double grey = 0, largest = 0;
    for (const SwfTag& tag : movie->tags) {
        using enum SwfTagCode;
        if (tag.code == ShowFrame) {
            timeline.frames.push_back({.seconds = frame / rate, .grey = grey});
            ++frame;
            largest = 0;
        } else if (tag.code == DefineBitsLossless || tag.code == DefineBitsJpeg2) {
            double area = 0;
            const double bitmapGrey = BitmapGrey(tag, ownCodec, area);
            // Of bitmaps as large, the one placed last covers the others.
            if (bitmapGrey >= 0 && area >= largest) {
                largest = area;
                grey = bitmapGrey;
            }
        } else if (tag.code == SoundStreamHead2) {
            constexpr double kRates[] = {5512.5, 11025, 22050, 44100};
            // Bits 2 and 3 of the second byte index the rates: 0x2A shifted by 2 is 10, and its
            // low two bits give 2, so 22050.
            soundRate = kRates[tag.body[1] >> 2 & 3];
        } else if (tag.code == SoundStreamBlock) {
            CByteReader in(tag.body);
            // The sample count comes before the seek in the block, so the order of these two reads
            // matters.
            blocks.push_back({.frame = frame, .samples = in.U16Le()});
            const auto seek = static_cast<std::int16_t>(in.U16Le());
            if (blocks.size() == 1) firstSeek = seek;
            const ByteView data = in.Rest();
            mp3.insert(mp3.end(), data.begin(), data.end());
        }
    }
    timeline.pictureSeconds = frame / rate;
    if (blocks.empty() || soundRate == 0) return timeline;
    const CTempDir dir;
    WriteFile(dir / "sound.mp3", mp3);
    // Decoded in one piece, since an MP3 frame may need data from the frames before it.
    const Sound decoded = DecodeSound(dir / "sound.mp3");
    // Each block's samples from its frame's time on.
    auto from = static_cast<std::size_t>(std::max<long>(std::lround(firstSeek * kSoundRate / soundRate), 0));
    // from walks through the decoded sound without a break while at jumps to each block's frame,
    // so a stretch of frames without blocks stays silent. At rate 10, a block in frame 3 starts at
    // 0.3 s.
    for (const Block& block : blocks) {
        const auto at = static_cast<std::size_t>(std::lround(block.frame / rate * kSoundRate));
        const auto count = static_cast<std::size_t>(std::lround(block.samples * kSoundRate / soundRate));
        if (timeline.sound.size() < at + count) timeline.sound.resize(at + count);
        for (std::size_t i = 0; i < count && from + i < decoded.size(); ++i)
            timeline.sound[at + i] = decoded[from + i];
        from += count;
    }
    return timeline;
}

}  // namespace

// Looks at every eighth pixel each way, so 640 by 480 gives 4800 samples. Green alone will do, as
// the channels of a grey are equal. An empty picture gives -1.
double MainGrey(const Picture& picture) {
    std::vector<double> greens;
    for (int y = 0; y < picture.height; y += 8) {
        for (int x = 0; x < picture.width; x += 8) greens.push_back(picture.At(x, y) >> 8 & 0xFF);
    }
    return Median(greens);
}

// The raw and SWF readers take no fps because they read the rate from the file itself.
Timeline ReadTimeline(const fs::path& file, int formatIndex, int fps) {
    switch (formatIndex) {
    case -1:
        return RawTimeline(file);
    case kAviOwnCodec:
        return AviTimeline(file, fps);
    case kSwfOwnCodec:
    case kSwfPictures:
        return SwfTimeline(file, formatIndex == kSwfOwnCodec);
    default:
        return FfmpegTimeline(file, fps);
    }
}

namespace {

// Windows of 40 ms, 5 ms apart: a longer window tells close pitches apart better but blurs the
// onset.
constexpr std::size_t kWindow = kSoundRate / 25;
constexpr std::size_t kHop = kSoundRate / 200;

/// The level of the tone of that pitch in each window, a hop apart.
std::vector<double> ToneLevels(const Sound& sound, double hertz) {
    if (sound.size() < kWindow) return {};
    std::vector<std::complex<double>> wave(kWindow);
    double weight = 0;
    for (std::size_t i = 0; i < kWindow; ++i) {
        const double hann = (1 - std::cos(2 * std::numbers::pi * static_cast<double>(i) / kWindow)) / 2;
        // Multiplying by a complex wave makes the level independent of the tone's phase; the Hann
        // taper keeps other pitches from leaking in.
        wave[i] = std::polar(hann, 2 * std::numbers::pi * hertz * static_cast<double>(i) / kSoundRate);
        weight += hann;
    }
    std::vector<double> levels;
    for (std::size_t start = 0; start + kWindow <= sound.size(); start += kHop) {
        std::complex<double> sum;
        for (std::size_t i = 0; i < kWindow; ++i) sum += wave[i] * (sound[start + i] / 32768.0);
        // A sine of amplitude A sums to about A * weight / 2, so this scaling gives back A, with 1
        // as full scale.
        levels.push_back(2 * std::abs(sum) / weight);
    }
    return levels;
}

}  // namespace

double TonePeak(const Sound& sound, double hertz) {
    const std::vector<double> levels = ToneLevels(sound, hertz);
    return levels.empty() ? 0 : std::ranges::max(levels);
}

double ToneOnset(const Sound& sound, double hertz) {
    const std::vector<double> levels = ToneLevels(sound, hertz);
    if (levels.empty()) return -1;
    // Well below what the beeps are played at, well above what the other beeps leave at this pitch.
    constexpr double kHeard = 0.02;
    const double strongest = std::ranges::max(levels);
    if (strongest < kHeard) return -1;
    const auto first = std::ranges::find_if(levels, [&](double level) { return level >= strongest / 2; });
    // The level passes half its peak when about half the window's weight lies on the tone, which
    // is when its middle reaches the onset; hence the half window added. Index 100 gives about 0.5
    // + 0.02 s.
    return (static_cast<double>(first - levels.begin()) * kHop + kWindow / 2.0) / kSoundRate;
}
