#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "shared/Handle.h"

struct SwrContext;
void FreeResampler(SwrContext* context);

/// Turns mono sound from the rate that a device has into the rate that a recording asks for, so that we
/// never make the device change its rate. Keeps a few samples back for its filter between calls.
class CResampler {
public:
    /// Passes the sound on as it is when the rates are equal.
    CResampler(int fromRate, int toRate);

    /// False when the resampler could not be made.
    [[nodiscard]] bool Ok() const { return m_same || m_context; }
    /// Valid until the next call.
    std::span<const std::int16_t> Convert(std::span<const std::int16_t> samples);

private:
    bool m_same;
    Handle<SwrContext, FreeResampler> m_context;
    std::vector<std::int16_t> m_out;
};
