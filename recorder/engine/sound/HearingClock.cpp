#include "recorder/engine/sound/HearingClock.h"

#include <algorithm>
#include <utility>

void CHearingClock::Start(int sampleRate) {
    *this = CHearingClock();
    m_sampleRate = sampleRate;
}

void CHearingClock::Add(std::span<const std::int16_t> piece, std::int64_t arrivedAt, const Sink& sink) {
    if (piece.empty()) return;
    const std::int64_t first = std::exchange(m_received, m_received + std::ssize(piece));
    // When the stream's first sample was heard, if this piece came in the moment its last was.
    const std::int64_t origin = arrivedAt - m_received;
    // The first pieces may be what a device kept before it answered, so they too wait for a verdict.
    const bool late = !m_hasOrigin || origin > m_origin + Samples(kGapMs);

    if (!m_held.empty() || late) {
        if (m_held.empty()) {
            m_heldSince = arrivedAt;
            m_heldOrigin = origin;
        }
        m_held.push_back({{piece.begin(), piece.end()}, first});
        m_heldOrigin = std::min(m_heldOrigin, origin);
        if (late && arrivedAt - m_heldSince < Samples(kConfirmMs)) return;
        // On time again: it was a burst of kept sound. Still late: the device was silent meanwhile.
        m_origin = late ? m_heldOrigin : std::min(m_origin, origin);
        m_hasOrigin = true;
        Release(sink);
        return;
    }

    const std::int64_t steady = SteadyOrigin(arrivedAt, origin);
    if (origin < m_origin) {
        m_origin = origin;
    } else {
        m_origin += std::clamp<std::int64_t>(steady - m_origin, 0, std::ssize(piece) / kLeakDivisor);
    }
    Place(piece, first, sink);
}

std::int64_t CHearingClock::SteadyOrigin(std::int64_t arrivedAt, std::int64_t origin) {
    while (!m_claims.empty() && arrivedAt - m_claims.front().arrivedAt > Samples(kSteadyMs))
        m_claims.pop_front();
    m_claims.push_back({arrivedAt, origin});
    const std::int64_t earliest = std::ranges::min(m_claims, {}, &Claim::origin).origin;
    return std::max(earliest, origin - Samples(kJitterMs));
}

void CHearingClock::Release(const Sink& sink) {
    for (const Piece& piece : m_held) Place(piece.samples, piece.first, sink);
    m_held.clear();
}

void CHearingClock::Flush(const Sink& sink) {
    if (m_held.empty()) return;
    if (!m_hasOrigin) m_origin = m_heldOrigin;
    m_hasOrigin = true;
    Release(sink);
}

// Sound comes in a few hundredths after it was heard, and later still on a busy machine or from a server
// that hands it over in a pattern, so when it came in says little of which side of a pause it was heard
// on. Each piece is cut where the pause began and ended by when it was heard.
void CHearingClock::Pause(std::int64_t at) {
    m_pauses.push_back({.from = at});
}

void CHearingClock::LeaveOut(std::int64_t length) {
    if (m_pauses.empty() || m_pauses.back().length) return;
    m_pauses.back().length = length;
}

void CHearingClock::Place(std::span<const std::int16_t> samples, std::int64_t first, const Sink& sink) {
    const auto heardAt = [&] { return m_origin + first; };
    // How many of the samples are heard before `until`.
    const auto before = [&](std::int64_t until) {
        return static_cast<std::size_t>(std::clamp<std::int64_t>(until - heardAt(), 0, std::ssize(samples)));
    };
    const auto drop = [&](std::size_t count) {
        samples = samples.subspan(count);
        first += static_cast<std::int64_t>(count);
    };
    while (!m_pauses.empty() && !samples.empty()) {
        PauseSpan& pause = m_pauses.front();
        const std::size_t kept = before(pause.from);
        PlaceRun(samples.first(kept), heardAt(), sink);
        drop(kept);
        if (samples.empty() || !pause.length) return;
        // The first sound after the pause goes exactly where it was heard, less the pause, like the first
        // of all.
        if (!std::exchange(pause.leftOut, true)) {
            m_next += *pause.length;
            m_waiting = true;
        }
        drop(before(pause.from + *pause.length));
        if (samples.empty()) return;
        m_pauses.pop_front();
    }
    PlaceRun(samples, heardAt(), sink);
}

void CHearingClock::PlaceRun(std::span<const std::int16_t> samples, std::int64_t heardAt, const Sink& sink) {
    const std::int64_t count = std::ssize(samples);
    if (count == 0) return;
    const std::int64_t off = heardAt - m_next;

    std::int64_t skip = 0;
    if (m_waiting || std::abs(off) > Samples(kGapMs)) {
        if (off > 0) {
            sink(nullptr, static_cast<std::size_t>(off), m_next);
            m_waiting = false;
        } else {
            skip = std::min(-off, count);
        }
    }
    if (skip == count) return;
    sink(samples.data() + skip, static_cast<std::size_t>(count - skip), heardAt + skip);
    m_waiting = false;
    m_next = heardAt + count;
}
