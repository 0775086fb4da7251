#pragma once

#include <array>
#include <string_view>

#include "shared/ByteWriter.h"

/// What the sound of a recording is coded to. It is captured as 16-bit mono PCM at the same rate.
struct SoundFormat {
    static constexpr int kMp3FormatTag = 0x55;
    static constexpr int kBytesPerSample = 2;

    int sampleRate = 0;
    int byteRate = 0;
    int blockSize = 0;
    int codecDelay = 0;

    int PcmByteRate() const { return sampleRate * kBytesPerSample; }
    int KilobitsPerSecond() const { return byteRate * 8 / 1000; }

    /// The 30 bytes of the MPEG layer-3 wave format record.
    void Write(CByteWriter& out) const;
};

/// The rate of the H.264 formats, whose sound is AAC.
constexpr int kAacSampleRate = 32000;

struct SoundQuality {
    std::string_view text;
    SoundFormat format;
};

constexpr std::array<SoundQuality, 5> kSoundQualities = {{
    {"8000Hz,8kbps ", {8000, 1000, 72, 1393}},
    {"11025Hz,16kbps ", {11025, 2000, 104, 1393}},
    {"16000Hz,24kbps ", {16000, 3000, 108, 0}},
    {"16000Hz,40kbps ", {16000, 5000, 180, 0}},
    {"16000Hz,56kbps ", {16000, 7000, 252, 1393}},
}};
