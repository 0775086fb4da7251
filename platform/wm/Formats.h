#pragma once

#include <chrono>
#include <string>
#include <variant>

#include "shared/ByteWriter.h"
#include "shared/Rescale.h"

/// Windows Media counts time in steps of 100 ns.
using WmTime = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;

constexpr std::uint32_t ToMilliseconds(WmTime time) {
    return static_cast<std::uint32_t>(Rescale(time.count(), 1000, WmTime::period::den, Rounding::Down));
}

struct WmVideoFormat {
    static constexpr std::uint32_t kVideoCodec = FourCc("WMV3");
    static constexpr std::uint32_t kScreenCodec = FourCc("MSS2");
    static constexpr std::size_t kFixedBytes = 40;

    std::uint32_t fourCc = 0;
    int width = 0;
    int height = 0;
    int bitCount = 0;
    int bitRate = 0;
    /// Zero when it is not known.
    WmTime avgTimePerFrame{};
    Bytes codecData;

    /// The bitmap header, with the codec's data behind it.
    void Write(CByteWriter& out, std::uint32_t xPelsPerMeter = 0, std::uint32_t yPelsPerMeter = 0) const;
};

struct WmAudioFormat {
    static constexpr int kWmaFormatTag = 0x161;

    int formatTag = 0;
    int channels = 0;
    int sampleRate = 0;
    int byteRate = 0;
    int blockAlign = 0;
    int bitsPerSample = 0;
    Bytes codecData;

    int BitRate() const { return byteRate * 8; }
    /// The wave format record, with the codec's data behind it.
    void Write(CByteWriter& out) const;
};

struct WmStreamConfig {
    int number = 0;
    std::string name;
    std::string connectionName;
    int bitRate = 0;
    /// For how long the stream may run ahead of its bit rate.
    WmTime bufferWindow{};
    /// Neither for scripts, pictures and other such streams.
    std::variant<std::monostate, WmVideoFormat, WmAudioFormat> format;
    /// Video only, from 0 to 100.
    int quality = 0;
    WmTime maxKeyFrameSpacing{};

    const WmVideoFormat* Video() const { return std::get_if<WmVideoFormat>(&format); }
    const WmAudioFormat* Audio() const { return std::get_if<WmAudioFormat>(&format); }
};

/// The streams of one file.
struct WmProfile {
    std::string name;
    std::string description;
    std::vector<WmStreamConfig> streams;
};

/// One compressed picture or block of sound.
struct WmSample {
    int streamNumber = 0;
    WmTime time{};
    /// A decoder can begin here.
    bool cleanPoint = false;
    /// Its maker's, and good until the next sample is made.
    ByteView data;
};
