/*
 * Builds the profile for a recording by picking from the formats that the manager offers. The
 * video format is found by its code and then filled in with the recording's size, depth and rates;
 * the audio format is taken as offered, so it has to match closely. WmvAudioParams::For chooses
 * the audio rate to look for. If a wanted stream finds no format, the whole profile is given up.
 */
#include "recorder/engine/output/wmv/WmvProfile.h"

using namespace std::chrono_literals;

namespace {

constexpr int kVideoStream = 1;
constexpr int kAudioStream = 3;
constexpr WmTime kBufferWindow = 3s;
constexpr WmTime kMaxKeyFrameSpacing = 20s;
constexpr int kBestQuality = 100;
constexpr int kBitRateTolerance = 249;

WmStreamConfig ConfigureStream(int number, std::string name, std::string connectionName, int bitRate,
                               const auto& format) {
    return {number, std::move(name), std::move(connectionName), bitRate, kBufferWindow, format};
}

bool AddVideoStream(WmProfile& profile, const CWmProfileManager& manager, const WmvVideoParams& video) {
    std::vector<WmVideoFormat> formats = manager.VideoFormats();
    // The first format with the code is taken. The changes below go into this local list, not into
    // the manager's own.
    const auto format = std::ranges::find(formats, video.fourCc, &WmVideoFormat::fourCc);
    if (format == formats.end()) return false;
    format->width = video.width;
    format->height = video.height;
    format->bitCount = video.bitCount;
    format->bitRate = video.bitRate;
    // The frame rate is a divisor here and must not be zero.
    format->avgTimePerFrame = WmTime(1s) / video.fps;

    WmStreamConfig stream = ConfigureStream(kVideoStream, "Video1", "", video.bitRate, *format);
    stream.quality = kBestQuality;
    stream.maxKeyFrameSpacing = kMaxKeyFrameSpacing;
    profile.streams.push_back(std::move(stream));
    return true;
}

// Offered rates are seldom round, so a near one will do: for 10,000 bit/s, 10,249 passes and
// 10,250 does not. The sample rate must match exactly.
bool IsCandidate(const WmAudioFormat& format, const WmvAudioParams& audio) {
    return format.formatTag == WmAudioFormat::kWmaFormatTag && format.sampleRate == audio.sampleRate &&
           format.channels == 1 && std::abs(format.BitRate() - audio.bitRate) <= kBitRateTolerance;
}

bool AddAudioStream(WmProfile& profile, const CWmProfileManager& manager, const WmvAudioParams& audio) {
    // The smallest blocks interleave best with the pictures.
    std::optional<WmAudioFormat> kept;
    for (const WmAudioFormat& format : manager.AudioFormats()) {
        // Among formats with equally small blocks the last one offered wins.
        if (IsCandidate(format, audio) && (!kept || format.blockAlign <= kept->blockAlign)) kept = format;
    }
    if (!kept) return false;
    profile.streams.push_back(ConfigureStream(kAudioStream, "Audio Stream", "Audio", kept->BitRate(), *kept));
    return true;
}

}  // namespace

WmvAudioParams WmvAudioParams::For(const SoundFormat& sound) {
    if (sound.sampleRate == 11'025) return {sound.sampleRate, 10'000};
    const int mp3BitRate = sound.byteRate * 8;
    // Takes the highest step that lies strictly below the MP3 rate. 3000 bytes/s are 24,000 bit/s
    // and give 16,000; 2000 bytes/s are exactly 16,000 and give 12,000. At 10,000 or less no step
    // fits, and the MP3 rate itself is used.
    for (const int bitRate : {16'000, 12'000, 10'000}) {
        if (mp3BitRate > bitRate) return {sound.sampleRate, bitRate};
    }
    return {sound.sampleRate, mp3BitRate};
}

std::optional<WmProfile> CreateCustomProfile(const CWmProfileManager& manager, const WmvVideoParams& video,
                                             const std::optional<WmvAudioParams>& audio) {
    WmProfile profile = {.name = "Custom Profile", .description = "Streams: 1 audio 2 video"};
    if (!AddVideoStream(profile, manager, video)) return std::nullopt;
    if (audio && !AddAudioStream(profile, manager, *audio)) return std::nullopt;
    return profile;
}
