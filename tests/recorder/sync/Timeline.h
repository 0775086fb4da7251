#pragma once

// A recording as its players put it on their time line: what picture is on show when, and what is heard
// when, read with readers that we did not write wherever there are some.

#include <filesystem>
#include <vector>

#include "tests/support/Media.h"

struct Timeline {
    struct Frame {
        double seconds = 0;
        /// Of most of the picture.
        double grey = 0;
    };

    /// In the order shown.
    std::vector<Frame> frames;
    /// Where the last frame ends.
    double pictureSeconds = 0;
    /// Mono at kSoundRate, sample 0 at the file's time 0: silence where the player has nothing to play.
    Sound sound;
    double SoundSeconds() const { return static_cast<double>(sound.size()) / kSoundRate; }
};

/// `formatIndex` is the place in the format list, or -1 for the raw container.
Timeline ReadTimeline(const std::filesystem::path& file, int formatIndex, int fps);

/// Each frame as ffprobe stamps it, and its grey as ffmpeg decodes it.
std::vector<Timeline::Frame> FfmpegFrames(const std::filesystem::path& file);
/// As a player plays it: with silence for time that its stamps leave out, and from the file's time 0
/// or from its first sound.
Sound FfmpegSound(const std::filesystem::path& file, bool fromTimeZero);

/// The grey of most of the picture.
double MainGrey(const Picture& picture);

/// The strongest level of the tone of that pitch, as a share of full scale.
double TonePeak(const Sound& sound, double hertz);

/// Seconds at which the tone of that pitch first reaches half its strongest level; negative when it is
/// never heard.
double ToneOnset(const Sound& sound, double hertz);
