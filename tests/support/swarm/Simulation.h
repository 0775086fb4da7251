#pragma once

#include <chrono>
#include <random>
#include <vector>

#include "p2p/env/Timers.h"
#include "platform/Clock.h"

using namespace std::chrono_literals;

/// Time that passes only when told to, and chance that depends only on a seed.
class CSimulation final : public CClock, public CTimers {
public:
    using Time = std::chrono::microseconds;

    explicit CSimulation(std::uint32_t seed = 1) : m_random(seed) {}

    Time Now() const { return m_now; }
    /// Wraps a minute after the start, so that every long test crosses that too.
    std::uint32_t GetTickCount() const override;
    std::unique_ptr<CTimer> CreateTimer(std::function<void()> handler) override;

    void At(Time when, std::function<void()> action);
    void After(Time delay, std::function<void()> action) { At(m_now + delay, std::move(action)); }
    void RunFor(Time duration);
    /// False when the time ran out first.
    [[nodiscard]] bool RunUntil(const std::function<bool()>& condition, Time limit);

    /// From 0 up to just below the limit. The standard's distributions differ between libraries.
    std::uint32_t Random(std::uint32_t limit) { return m_random() % limit; }
    Time RandomTime(Time from, Time to) { return from + Time(Random((to - from).count() + 1)); }

private:
    struct Event {
        Time when;
        /// Keeps events of the same moment in order.
        std::uint64_t number;
        std::size_t action;

        auto operator<=>(const Event&) const = default;  // NOLINT(modernize-use-nullptr): misfires
    };

    Time m_now{};
    std::mt19937 m_random;
    /// A heap with the earliest on top. The actions lie apart, so that sorting need not move them.
    std::vector<Event> m_events;
    std::vector<std::function<void()>> m_actions;
    std::vector<std::size_t> m_freeActions;
    std::uint64_t m_eventsSoFar = 0;
};
