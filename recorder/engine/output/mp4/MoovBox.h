#pragma once

#include "recorder/engine/output/mp4/VideoAudioInfo.h"

/// Appends the index of an MP4 file. It has a video track when there is a key frame to begin at, and a
/// sound track when there is sound.
void write_moov_box(const video_audio_info_t& info, Bytes& moov);

/// A size that the index stays below, even with one more sample.
std::uint64_t moov_size_bound(const video_audio_info_t& info);
