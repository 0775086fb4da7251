#include "recorder/engine/sound/HearingClock.h"

#include <algorithm>
#include <cmath>
#include <utility>

void CHearingClock::Start(int sampleRate, double firstAtMs) {
    *this = CHearingClock();
    m_sampleRate = sampleRate;
    m_firstAtMs = firstAtMs;
    m_nextMs = firstAtMs;
}

std::int64_t CHearingClock::Samples(double ms) const {
    return std::llround(ms * m_sampleRate / 1000);
}

void CHearingClock::Add(std::span<const std::int16_t> piece, double arrivedAtMs, bool keep,
                        const Sink& sink) {
    if (piece.empty()) return;
    const std::int64_t first = std::exchange(m_received, m_received + std::ssize(piece));
    // When the stream's first sample was heard, if this piece came in the moment its last was.
    const double originMs = arrivedAtMs - Ms(m_received);
    // The first pieces may be what a device kept before it answered, so they too wait for a verdict.
    const bool late = !m_hasOrigin || originMs > m_originMs + kGapMs;

    if (!m_held.empty() || late) {
        if (m_held.empty()) {
            m_heldSinceMs = arrivedAtMs;
            m_heldOriginMs = originMs;
        }
        m_held.push_back({{piece.begin(), piece.end()}, first, keep});
        m_heldOriginMs = std::min(m_heldOriginMs, originMs);
        if (late && arrivedAtMs - m_heldSinceMs < kConfirmMs) return;
        // On time again: it was a burst of kept sound. Still late: the device was silent meanwhile.
        m_originMs = late ? m_heldOriginMs : std::min(m_originMs, originMs);
        m_hasOrigin = true;
        Release(sink);
        return;
    }

    const double steadyMs = SteadyOriginMs(arrivedAtMs, originMs);
    if (originMs < m_originMs) {
        m_originMs = originMs;
    } else {
        m_originMs += std::clamp(steadyMs - m_originMs, 0.0, kLeak * Ms(std::ssize(piece)));
    }
    if (keep) Place(piece, first, sink);
}

double CHearingClock::SteadyOriginMs(double arrivedAtMs, double originMs) {
    while (!m_claims.empty() && arrivedAtMs - m_claims.front().arrivedAtMs > kSteadyMs) m_claims.pop_front();
    m_claims.push_back({arrivedAtMs, originMs});
    const double earliest = std::ranges::min(m_claims, {}, &Claim::originMs).originMs;
    return std::max(earliest, originMs - kJitterMs);
}

void CHearingClock::Release(const Sink& sink) {
    for (const Piece& piece : m_held) {
        if (piece.keep) Place(piece.samples, piece.first, sink);
    }
    m_held.clear();
}

void CHearingClock::Flush(const Sink& sink) {
    if (m_held.empty()) return;
    if (!m_hasOrigin) m_originMs = m_heldOriginMs;
    m_hasOrigin = true;
    Release(sink);
}

// Whether a piece is kept is known only by when it came in, so the last piece kept before the pause and
// the first after it each miss or hold a few hundredths that were heard on the other side. The first
// sound after the pause therefore goes exactly where it was heard, less the pause, like the first of all.
void CHearingClock::LeaveOut(double ms) {
    m_nextMs += ms;
    m_waiting = true;
}

void CHearingClock::Place(std::span<const std::int16_t> samples, std::int64_t first, const Sink& sink) {
    const std::int64_t count = std::ssize(samples);
    const double heardMs = m_originMs + Ms(first);
    const double offMs = heardMs - m_nextMs;

    std::int64_t skip = 0;
    if (m_waiting || std::abs(offMs) > kGapMs) {
        if (offMs > 0) {
            sink(nullptr, Samples(offMs), m_nextMs - m_firstAtMs);
            m_waiting = false;
        } else {
            skip = std::min(Samples(-offMs), count);
        }
    }
    if (skip == count) return;
    sink(samples.data() + skip, count - skip, heardMs + Ms(skip) - m_firstAtMs);
    m_waiting = false;
    m_nextMs = heardMs + Ms(count);
}
