#pragma once

#include "shared/Bytes.h"

/// All that the index of an MP4 file says. Every sample is a chunk of its own, so the sample-to-chunk
/// tables and the counts of the video's time table follow from the number of samples.
struct video_audio_info_t {
    using Table = std::vector<std::uint32_t>;

    /// About 18 hours of sound.
    static constexpr std::size_t kMaxEntries = 0x1FFFFF;

    int width = 0;
    int height = 0;
    int sample_rate = 0;
    int channels = 0;
    Bytes spsbuf;
    Bytes ppsbuf;

    std::uint64_t video_ms = 0;
    std::uint64_t audio_ms = 0;

    Table entry_size_stsz_video;
    Table chunk_offset_stco_video;
    Table sample_delta_stts_video;
    Table sample_number_stss_Info;
    Table entry_size_stsz_audio;
    Table chunk_offset_stco_audio;
};
