#pragma once

// Media files as ffmpeg, a reader that we did not write, sees them.

#include <filesystem>
#include <optional>
#include <string>

#include "tests/support/Picture.h"

/// One value that ffprobe reports, such as "format=duration", or "stream=codec_name" of the stream "a:0".
std::string Probe(const std::filesystem::path& file, const std::string& entry,
                  const std::string& stream = "v:0");

double DurationSeconds(const std::filesystem::path& file);

/// What ffmpeg complains of when it decodes the whole file; empty when all is well.
std::string DecodeErrors(const std::filesystem::path& file);

/// The picture that is on show at that time, or the last one when the file ends before. A file that
/// ffmpeg finds no picture in fails the test.
Picture DecodePicture(const std::filesystem::path& file, double seconds = 1e6);
/// The same for a file that may still be being written: nothing, and no failure, while there is none.
std::optional<Picture> DecodePictureSoFar(const std::filesystem::path& file, double seconds = 1e6);

/// Mono samples at kSoundRate.
using Sound = std::vector<std::int16_t>;
constexpr int kSoundRate = 16'000;

Sound SoundFromBytes(ByteView littleEndianSamples);
Sound DecodeSound(const std::filesystem::path& file);

/// The mean amplitude of one frequency, as a share of full scale.
double ToneLevel(const Sound& sound, double hertz);
