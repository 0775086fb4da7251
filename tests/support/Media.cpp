/*
 * Runs ffprobe and ffmpeg on a media file and turns what they print or write into values that a
 * test can check. Pictures pass through a PPM file in a scratch folder, while sound comes back as
 * raw samples on standard output. ToneLevel then measures how strongly one frequency is present in
 * such samples.
 */
#include "tests/support/Media.h"

#include <gtest/gtest.h>

#include <complex>
#include <numbers>

#include "shared/ByteReader.h"
#include "shared/Text.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"

namespace {

Outcome Ffmpeg(const std::filesystem::path& file, const Command& output) {
    Command command = {"ffmpeg", "-nostdin", "-v", "error", "-i", file};
    command.insert(command.end(), output.begin(), output.end());
    return Execute(command);
}

}  // namespace

std::string Probe(const std::filesystem::path& file, const std::string& entry, const std::string& stream) {
    // Counting packets makes ffprobe read the whole stream, which entries such as
    // "stream=nb_read_packets" need. Trim takes off the line end after the value.
    return std::string(Trim(Execute({"ffprobe", "-v", "error", "-select_streams", stream, "-count_packets",
                                     "-show_entries", entry, "-of", "default=nw=1:nk=1", file})
                                .out));
}

double DurationSeconds(const std::filesystem::path& file) {
    return std::atof(Probe(file, "format=duration").c_str());
}

std::string DecodeErrors(const std::filesystem::path& file) {
    const Outcome outcome =
        Ffmpeg(file, {"-fps_mode", "passthrough", "-enc_time_base", "-1", "-f", "null", "-"});
    // The prefix keeps the result from being empty when ffmpeg fails without a word.
    return outcome.exitCode == 0 ? outcome.errors : "ffmpeg failed: " + outcome.errors;
}

std::optional<Picture> DecodePictureSoFar(const std::filesystem::path& file, double seconds) {
    // Every picture up to that time overwrites the one before.
    const CTempDir dir;
    // The comma inside lte() is escaped because a bare one would start the next filter.
    // Passthrough keeps ffmpeg from repeating or dropping pictures to hold a steady rate.
    const Outcome decoded =
        Ffmpeg(file, {"-an", "-vf", "select=lte(t\\," + std::to_string(seconds) + ")", "-fps_mode",
                      "passthrough", "-pix_fmt", "rgb24", "-update", "1", dir / "picture.ppm"});
    // When ffmpeg wrote no file, ReadFile gives no bytes and FromPpm an empty picture, which ends
    // as nothing below.
    Picture picture = Picture::FromPpm(ReadFile(dir / "picture.ppm"));
    if (decoded.exitCode != 0 || picture.pixels.empty()) return std::nullopt;
    return picture;
}

Picture DecodePicture(const std::filesystem::path& file, double seconds) {
    std::optional<Picture> picture = DecodePictureSoFar(file, seconds);
    // An empty picture would pass every check of what it lacks.
    if (!picture) ADD_FAILURE() << "ffmpeg finds no picture in " << file;
    return picture.value_or(Picture{});
}

Sound SoundFromBytes(ByteView littleEndianSamples) {
    // Two bytes make a sample, so an odd last byte is left out.
    Sound sound(littleEndianSamples.size() / 2);
    CByteReader in(littleEndianSamples);
    for (std::int16_t& sample : sound) sample = static_cast<std::int16_t>(in.U16Le());
    return sound;
}

Sound DecodeSound(const std::filesystem::path& file) {
    const Outcome decoded =
        Ffmpeg(file, {"-vn", "-ac", "1", "-ar", std::to_string(kSoundRate), "-f", "s16le", "-"});
    // No sound would pass every check of a tone that must not be heard.
    if (decoded.exitCode != 0)
        ADD_FAILURE() << "ffmpeg cannot decode the sound of " << file << ": " << decoded.errors;
    return SoundFromBytes(AsBytes(decoded.out));
}

double ToneLevel(const Sound& sound, double hertz) {
    // Short windows, so that a jump in phase (a pause, a dropped buffer) does not cancel the tone.
    constexpr std::size_t kWindow = kSoundRate / 10;
    // Only whole windows of 1600 samples count: a shorter rest is ignored, and a sound below a
    // tenth of a second gives 0.
    const std::size_t windows = sound.size() / kWindow;
    double level = 0;
    for (std::size_t window = 0; window < windows; ++window) {
        std::complex<double> sum;
        for (std::size_t i = 0; i < kWindow; ++i) {
            const double phase = 2 * std::numbers::pi * hertz * static_cast<double>(i) / kSoundRate;
            sum += std::polar(1.0, phase) * (sound[window * kWindow + i] / 32768.0);
        }
        // A sine of amplitude 0.5 at 1000 Hz sums to about 0.5 * 1600 / 2 = 400 in a window, and 2
        // * 400 / 1600 gives 0.5 back. Dividing by the number of windows makes the total their
        // mean.
        level += 2 * std::abs(sum) / kWindow / static_cast<double>(windows);
    }
    return level;
}
