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
    const bool late = !m_hasOrigin || origin > m_origin + Samples(kLateMs);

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
    sink(piece, m_origin + first);
}

std::int64_t CHearingClock::SteadyOrigin(std::int64_t arrivedAt, std::int64_t origin) {
    while (!m_claims.empty() && arrivedAt - m_claims.front().arrivedAt > Samples(kSteadyMs))
        m_claims.pop_front();
    m_claims.push_back({arrivedAt, origin});
    const std::int64_t earliest = std::ranges::min(m_claims, {}, &Claim::origin).origin;
    return std::max(earliest, origin - Samples(kJitterMs));
}

void CHearingClock::Release(const Sink& sink) {
    for (const Piece& piece : m_held) sink(piece.samples, m_origin + piece.first);
    m_held.clear();
}

void CHearingClock::Restart(const Sink& sink) {
    Flush(sink);
    // What the device said of its time before does not hold for what it says now.
    m_hasOrigin = false;
    m_claims.clear();
}

void CHearingClock::Flush(const Sink& sink) {
    if (m_held.empty()) return;
    if (!m_hasOrigin) m_origin = m_heldOrigin;
    m_hasOrigin = true;
    Release(sink);
}
