#pragma once

#include <filesystem>

constexpr int kProgrammeWidth = 320;
constexpr int kProgrammeHeight = 240;
constexpr double kProgrammeHertz = 880;

/// Has ffmpeg write an FLV file with H.264 and AAC: a moving pattern with a key frame every second.
void MakeProgrammeFile(const std::filesystem::path& file, int seconds);
