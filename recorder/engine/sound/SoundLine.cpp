#include "recorder/engine/sound/SoundLine.h"

#include <algorithm>
#include <cstdlib>

void CSoundLine::Start(int sampleRate) {
    *this = CSoundLine();
    m_sampleRate = sampleRate;
}

void CSoundLine::Add(std::size_t input, std::span<const std::int16_t> piece, std::int64_t arrivedAt,
                     bool afresh, const Sink& sink) {
    if (m_lastArrival)
        m_awake += std::clamp<std::int64_t>(arrivedAt - *m_lastArrival, 0, Samples(kAwakeStepMs));
    m_lastArrival = std::max(m_lastArrival.value_or(arrivedAt), arrivedAt);
    while (m_inputs.size() <= input) {
        // A newcomer's sound goes no earlier than the time still to be handed on.
        Input& added = m_inputs.emplace_back();
        added.hearing.Start(m_sampleRate);
        added.next = m_released;
    }
    Input& adding = m_inputs[input];
    adding.lastAwake = m_awake;
    const CHearingClock::Sink place = PlacerOf(input);
    if (afresh) {
        adding.hearing.Restart(place);
        adding.exact = true;
    }
    adding.hearing.Add(piece, arrivedAt, place);

    std::optional<std::int64_t> until;
    for (const Input& each : m_inputs) {
        if (!WaitedFor(each)) continue;
        const std::int64_t placed = std::max(each.next, m_released);
        until = std::min(until.value_or(placed), placed);
    }
    Release(until.value_or(m_released), sink);
}

// Sound comes in a few hundredths after it was heard, and later still on a busy machine or from a server
// that hands it over in a pattern, so when it came in says little of which side of a pause it was heard
// on. Each piece is cut where the pause began and ended by when it was heard.
void CSoundLine::Pause(std::int64_t at) {
    m_pauses.push_back({.from = at});
}

void CSoundLine::LeaveOut(std::int64_t length) {
    if (m_pauses.empty() || m_pauses.back().length) return;
    m_pauses.back().length = length;
    m_leftOut += length;
}

void CSoundLine::Flush(const Sink& sink) {
    for (std::size_t i = 0; i < m_inputs.size(); ++i) m_inputs[i].hearing.Flush(PlacerOf(i));
    Release(m_released + std::ssize(m_sum), sink);
}

CHearingClock::Sink CSoundLine::PlacerOf(std::size_t index) {
    return [this, index](std::span<const std::int16_t> samples, std::int64_t heardAt) {
        Place(index, samples, heardAt);
    };
}

void CSoundLine::Place(std::size_t index, std::span<const std::int16_t> samples, std::int64_t heardAt) {
    Input& input = m_inputs[index];
    // How many of the samples are heard before `until`.
    const auto before = [&](std::int64_t until) {
        return static_cast<std::size_t>(std::clamp<std::int64_t>(until - heardAt, 0, std::ssize(samples)));
    };
    const auto drop = [&](std::size_t count) {
        samples = samples.subspan(count);
        heardAt += static_cast<std::int64_t>(count);
    };
    while (input.pausesPassed < m_pauses.size() && !samples.empty()) {
        const PauseSpan& pause = m_pauses[input.pausesPassed];
        const std::size_t kept = before(pause.from);
        PlaceRun(index, samples.first(kept), heardAt);
        drop(kept);
        if (samples.empty() || !pause.length) return;
        drop(before(pause.from + *pause.length));
        if (samples.empty()) return;
        // The first sound after the pause goes exactly where it was heard, less the pause, like the first
        // of all.
        input.leftOut += *pause.length;
        input.exact = true;
        ++input.pausesPassed;
    }
    PlaceRun(index, samples, heardAt);
}

void CSoundLine::PlaceRun(std::size_t index, std::span<const std::int16_t> samples, std::int64_t heardAt) {
    if (samples.empty()) return;
    Input& input = m_inputs[index];
    // How far from where the input's last run ended this one was heard, as the picture has it.
    const std::int64_t off = heardAt - input.leftOut - m_lead - input.next;
    std::int64_t at = input.next;
    if (input.exact || std::abs(off) > Samples(kGapMs)) {
        if (off > 0) {
            at += off;
        } else {
            samples = samples.subspan(static_cast<std::size_t>(std::min(-off, std::ssize(samples))));
            if (samples.empty()) return;
        }
    } else {
        Follow(index, off);
    }
    input.exact = false;
    Mix(samples, at);
    input.next = at + std::ssize(samples);
}

void CSoundLine::Follow(std::size_t index, std::int64_t off) {
    // The first input that goes on is the one followed; a second keeps its place against it by its gaps.
    for (std::size_t i = 0; i < index; ++i) {
        if (!m_inputs[i].exact && WaitedFor(m_inputs[i])) return;
    }
    if (std::abs(off) <= Samples(kLargestLeadMs)) return;
    m_lead += off;
    m_leadChanges.push_back({.from = m_inputs[index].next, .lead = m_lead});
}

void CSoundLine::Mix(std::span<const std::int16_t> samples, std::int64_t at) {
    // Time already handed on is past.
    const std::int64_t late = std::clamp<std::int64_t>(m_released - at, 0, std::ssize(samples));
    samples = samples.subspan(static_cast<std::size_t>(late));
    at += late;
    if (samples.empty()) return;
    const auto from = static_cast<std::size_t>(at - m_released);
    if (m_sum.size() < from + samples.size()) {
        m_sum.resize(from + samples.size(), 0);
        m_heard.resize(m_sum.size(), false);
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
        m_sum[from + i] += samples[i];
        m_heard[from + i] = true;
    }
}

void CSoundLine::Release(std::int64_t until, const Sink& sink) {
    const std::ptrdiff_t count = std::clamp<std::int64_t>(until - m_released, 0, std::ssize(m_sum));
    std::ptrdiff_t start = 0;
    while (start < count) {
        // A run ends where the lead changes, or where what was heard turns to silence or back.
        while (!m_leadChanges.empty() && m_leadChanges.front().from <= m_released + start) {
            m_releasedLead = m_leadChanges.front().lead;
            m_leadChanges.pop_front();
        }
        std::ptrdiff_t end = count;
        if (!m_leadChanges.empty())
            end = std::min<std::int64_t>(end, m_leadChanges.front().from - m_released);
        const bool heard = m_heard[static_cast<std::size_t>(start)];
        end = std::find(m_heard.begin() + start, m_heard.begin() + end, !heard) - m_heard.begin();
        const auto length = static_cast<std::size_t>(end - start);
        if (heard) {
            m_out.resize(length);
            std::transform(m_sum.begin() + start, m_sum.begin() + end, m_out.begin(), [](std::int32_t sum) {
                return static_cast<std::int16_t>(std::clamp<std::int32_t>(sum, INT16_MIN, INT16_MAX));
            });
            sink(m_out.data(), length, m_releasedLead);
        } else {
            sink(nullptr, length, m_releasedLead);
        }
        start = end;
    }
    m_sum.erase(m_sum.begin(), m_sum.begin() + count);
    m_heard.erase(m_heard.begin(), m_heard.begin() + count);
    m_released += count;
}
