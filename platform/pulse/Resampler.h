#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "shared/Handle.h"

struct SwrContext;
void FreeResampler(SwrContext* context);

/// Turns a device's sound, at its own rate and in its own channels, into mono at the rate that a
/// recording asks for, so that we never make the device change its rate or its server mix it down. Mono
/// is the mean of the channels: never louder than the loudest of them, so nothing clips that the device
/// did not clip, and a stereo microphone that hears the same on both sides comes out as either side. Keeps
/// a few samples back for its filter between calls.
class CResampler {
public:
    /// Passes the sound on as it is when it is mono and the rates are equal.
    CResampler(int channels, int fromRate, int toRate);

    /// False when the resampler could not be made.
    [[nodiscard]] bool Ok() const { return m_same || m_context; }
    /// Takes whole frames of interleaved samples; a frame cut short at the end is left out. Valid until the
    /// next call.
    std::span<const std::int16_t> Convert(std::span<const std::int16_t> samples);

private:
    bool m_same;
    std::size_t m_channels;
    Handle<SwrContext, FreeResampler> m_context;
    std::vector<std::int16_t> m_out;
};
