#pragma once

#include <optional>

#include "recorder/engine/sound/AacFrontEnd.h"
#include "shared/Arithmetic.h"
#include "shared/ByteReader.h"

struct AacFrame {
    /// Without the ADTS header.
    ByteView payload;
    std::uint32_t startMs = 0;
    std::uint32_t endMs = 0;
};

/// Takes a recording's coded AAC sound apart into frames, and gives each its time.
class CAacSplitter {
public:
    explicit CAacSplitter(int sampleRate = 0) : m_sampleRate(sampleRate) {}

    /// The next frame of a SoundBlock's coded bytes; nothing at their end.
    std::optional<AacFrame> Next(CByteReader& coded) {
        constexpr std::size_t kAdtsHeaderBytes = 7;
        const ByteView adts = coded.Take(coded.U16Le());
        if (adts.size() <= kAdtsHeaderBytes) return std::nullopt;
        ++m_frames;
        return AacFrame{adts.subspan(kAdtsHeaderBytes), TimeAfter(m_frames - 1), TimeAfter(m_frames)};
    }

private:
    std::uint32_t TimeAfter(std::int64_t frames) const {
        return static_cast<std::uint32_t>(MulDiv(1000, frames * kAacFrameSamples, m_sampleRate));
    }

    int m_sampleRate;
    std::int64_t m_frames = 0;
};
