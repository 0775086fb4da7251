#pragma once

#include <vector>

#include "recorder/engine/sound/AacFrontEnd.h"
#include "shared/ByteReader.h"
#include "shared/Rescale.h"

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

    /// The frames in a SoundBlock's coded bytes, valid until the next call.
    /// Frames overlap by half, so a frame decodes to the sound of the one before it: each takes the time of
    /// that sound, and the first, which decodes to the silence before the sound, is left out.
    std::span<const AacFrame> Split(ByteView coded) {
        constexpr std::size_t kAdtsHeaderBytes = 7;
        m_frames.clear();
        for (CByteReader in(coded); in.Remaining() > 0; ++m_count) {
            CByteReader adts(in.Take(in.U16Le()));
            adts.Skip(kAdtsHeaderBytes);
            if (m_count > 0) m_frames.push_back({adts.Rest(), TimeAfter(m_count - 1), TimeAfter(m_count)});
        }
        return m_frames;
    }

private:
    std::uint32_t TimeAfter(std::int64_t frames) const {
        return static_cast<std::uint32_t>(
            Rescale(frames * kAacFrameSamples, 1000, m_sampleRate, Rounding::Nearest));
    }

    int m_sampleRate;
    std::int64_t m_count = 0;
    std::vector<AacFrame> m_frames;
};
