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

void CHearingClock::Add(std::span<const std::int16_t> piece, double arrivedAtMs, const Sink& sink) {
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
        m_held.push_back({{piece.begin(), piece.end()}, first});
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
    Place(piece, first, sink);
}

double CHearingClock::SteadyOriginMs(double arrivedAtMs, double originMs) {
    while (!m_claims.empty() && arrivedAtMs - m_claims.front().arrivedAtMs > kSteadyMs) m_claims.pop_front();
    m_claims.push_back({arrivedAtMs, originMs});
    const double earliest = std::ranges::min(m_claims, {}, &Claim::originMs).originMs;
    return std::max(earliest, originMs - kJitterMs);
}

void CHearingClock::Release(const Sink& sink) {
    for (const Piece& piece : m_held) Place(piece.samples, piece.first, sink);
    m_held.clear();
}

void CHearingClock::Flush(const Sink& sink) {
    if (m_held.empty()) return;
    if (!m_hasOrigin) m_originMs = m_heldOriginMs;
    m_hasOrigin = true;
    Release(sink);
}

// Sound comes in a few hundredths after it was heard, and later still on a busy machine or from a server
// that hands it over in a pattern, so when it came in says little of which side of a pause it was heard
// on. Each piece is cut where the pause began and ended by when it was heard.
void CHearingClock::Pause(double atMs) {
    m_pauses.push_back({.fromMs = atMs});
}

void CHearingClock::LeaveOut(double ms) {
    if (m_pauses.empty() || m_pauses.back().lengthMs) return;
    m_pauses.back().lengthMs = ms;
}

std::size_t CHearingClock::SamplesBefore(double untilMs, double heardMs, std::size_t count) const {
    if (untilMs <= heardMs) return 0;
    return static_cast<std::size_t>(std::min(Samples(untilMs - heardMs), static_cast<std::int64_t>(count)));
}

void CHearingClock::Place(std::span<const std::int16_t> samples, std::int64_t first, const Sink& sink) {
    const auto heardMs = [&] { return m_originMs + Ms(first); };
    const auto drop = [&](std::size_t count) {
        samples = samples.subspan(count);
        first += static_cast<std::int64_t>(count);
    };
    while (!m_pauses.empty() && !samples.empty()) {
        PauseSpan& pause = m_pauses.front();
        const std::size_t before = SamplesBefore(pause.fromMs, heardMs(), samples.size());
        PlaceRun(samples.first(before), heardMs(), sink);
        drop(before);
        if (samples.empty() || !pause.lengthMs) return;
        // The first sound after the pause goes exactly where it was heard, less the pause, like the first
        // of all.
        if (!std::exchange(pause.leftOut, true)) {
            m_nextMs += *pause.lengthMs;
            m_waiting = true;
        }
        drop(SamplesBefore(pause.fromMs + *pause.lengthMs, heardMs(), samples.size()));
        if (samples.empty()) return;
        m_pauses.pop_front();
    }
    PlaceRun(samples, heardMs(), sink);
}

void CHearingClock::PlaceRun(std::span<const std::int16_t> samples, double heardMs, const Sink& sink) {
    const std::int64_t count = std::ssize(samples);
    if (count == 0) return;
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
