// Where a beep lands against the picture that changed with it, in the formats whose sound a coder delays,
// as players that we did not write bring them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "recorder/engine/FormatList.h"
#include "tests/support/Media.h"
#include "tests/support/Process.h"
#include "tests/support/recording/SimulatedRecorder.h"

namespace {

using std::filesystem::path;
using namespace std::chrono_literals;

/// When the screen turns from black to white or back, by ffmpeg's pictures and their time stamps.
std::vector<double> PictureTurns(const path& file) {
    std::istringstream stamps(Execute({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                       "frame=best_effort_timestamp_time", "-of", "csv=p=0", file})
                                  .out);
    const std::string pixels =
        Execute({"ffmpeg", "-nostdin", "-v", "error", "-i", file, "-an", "-vf", "scale=1:1", "-fps_mode",
                 "passthrough", "-pix_fmt", "gray", "-f", "rawvideo", "-"})
            .out;
    std::vector<double> turns;
    bool white = false;
    std::size_t frame = 0;
    for (double seconds = 0; stamps >> seconds && frame < pixels.size(); ++frame) {
        const bool now = static_cast<unsigned char>(pixels[frame]) > 128;
        if (now != white) turns.push_back(seconds);
        white = now;
    }
    return turns;
}

/// Where beeps begin, in steps of 5 ms.
std::vector<double> BeepOnsets(const Sound& sound) {
    constexpr std::size_t kWindow = kSoundRate / 200;
    std::vector<double> onsets;
    bool loud = false;
    for (std::size_t start = 0; start + kWindow <= sound.size(); start += kWindow) {
        double power = 0;
        for (std::size_t i = start; i < start + kWindow; ++i)
            power += static_cast<double>(sound[i]) * sound[i];
        const bool now = std::sqrt(power / kWindow) > 0.1 * 32768;
        if (now && !loud) onsets.push_back(static_cast<double>(start) / kSoundRate);
        loud = now;
    }
    return onsets;
}

/// By the sound's own time stamps, as its pictures' are read, from time 0.
Sound SoundByFfmpeg(const path& file) {
    return SoundFromBytes(AsBytes(Execute({"ffmpeg", "-nostdin", "-v", "error", "-copyts", "-i", file, "-vn",
                                           "-af", "aresample=async=1:first_pts=0", "-ac", "1", "-ar",
                                           std::to_string(kSoundRate), "-f", "s16le", "-"})
                                      .out));
}

/// As a GStreamer player plays a WMV: each buffer of sound at its time, from the start.
Sound WmvSoundByGStreamer(const path& file) {
    const CTempDir dir;
    const path raw = dir / "sound.raw";
    const Outcome outcome =
        Execute({"gst-launch-1.0", "-q", "filesrc", "location=" + file.string(), "!", "asfdemux", "!",
                 "avdec_wmav2", "!", "audioconvert", "!", "audioresample", "!", "audiorate", "!",
                 "audio/x-raw,format=S16LE,channels=1,rate=" + std::to_string(kSoundRate), "!", "filesink",
                 "location=" + raw.string()});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.errors;
    return SoundFromBytes(ReadFile(raw));
}

using Reader = Sound (*)(const path&);

/// Sound minus picture of each beep in a simulated lesson: every second the screen turns black or white
/// as a beep begins, off the frames' edges.
std::vector<double> BeepsAgainstFlashes(int formatIndex, int soundQuality, Reader read) {
    CSimulatedRecorder recorder(320, 240);
    RecordingRequest request = recorder.Request(formatIndex);
    request.soundQuality = soundQuality;
    recorder.sound.level = 0;
    const std::uint32_t start = recorder.clock.now;
    constexpr std::uint32_t kPhaseMs = 25, kBeepMs = 200;
    recorder.eachStep = [&] {
        const std::uint32_t ms = recorder.clock.now - start + 1000 - kPhaseMs;
        recorder.sound.level = ms >= 2000 && ms % 1000 < kBeepMs ? 0.5 : 0;
        recorder.screen.Show(Picture::Filled(320, 240, ms / 1000 % 2 == 0 ? 0xFFFFFF : 0));
    };
    EXPECT_EQ(recorder.Start(request), StartResult::Started);
    recorder.Run(6s);
    EXPECT_TRUE(recorder.StopCleanly());
    // Each beep against the turn nearest to it; the first turns have none.
    const std::vector<double> turns = PictureTurns(request.path);
    std::vector<double> differences;
    for (const double onset : BeepOnsets(read(request.path))) {
        const auto nearest =
            std::ranges::min_element(turns, {}, [&](double turn) { return std::abs(turn - onset); });
        if (nearest != turns.end()) differences.push_back(onset - *nearest);
    }
    EXPECT_EQ(differences.size(), 5U);
    return differences;
}

// Frames of AAC and WMA overlap by half, so each decodes to the sound of the one before it, where MP3's
// delay is told to the player. Every format puts its sound where the MP3 of the same lesson has it, at
// each rate, and WMV also in a player that shares no demuxer with ffmpeg.
TEST(SoundWithPicture, EachBeepComesWithItsFlashInEveryCodingOfTheSound) {
    const struct {
        int formatIndex;
        Reader read;
    } cases[] = {{kMp4H264, SoundByFfmpeg},
                 {kFlvH264, SoundByFfmpeg},
                 {kWmvScreen, SoundByFfmpeg},
                 {kWmvScreen, WmvSoundByGStreamer}};
    for (const int soundQuality : {0, 1, 4}) {
        SCOPED_TRACE(soundQuality);
        const std::vector<double> mp3 = BeepsAgainstFlashes(kFlvScreenVideo, soundQuality, SoundByFfmpeg);
        ASSERT_FALSE(mp3.empty());
        for (const auto& [formatIndex, read] : cases) {
            SCOPED_TRACE(formatIndex);
            for (const double difference : BeepsAgainstFlashes(formatIndex, soundQuality, read))
                EXPECT_NEAR(difference, mp3.front(), 0.011);
        }
    }
}

}  // namespace
