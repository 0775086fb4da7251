/*
 * Runs actions in order of time from one queue, setting the clock to the moment of each before
 * calling it. Time moves only within RunFor, which RunUntil repeats in small steps. Timers use the
 * same queue: each tick is an event that books the next one.
 */
#include "tests/support/swarm/Simulation.h"

#include <algorithm>
#include <utility>

namespace {

// Lies 60'000 below the wrap of 32 bits, so the count is 4'294'967'295 after 59'999 ms and 0 one
// millisecond later.
constexpr std::uint32_t kFirstTick = 0U - 60'000;

class CSimulatedTimer final : public CTimer {
public:
    CSimulatedTimer(CSimulation& simulation, std::function<void()> handler)
        : m_simulation(simulation), m_handler(std::move(handler)) {}
    ~CSimulatedTimer() override { Stop(); }

    void Start(std::uint32_t periodMs) override {
        Stop();
        m_run = std::make_shared<Run>(Run{m_simulation, m_handler, std::chrono::milliseconds(periodMs)});
        Schedule(m_run);
    }

    void Stop() override {
        // The queued tick cannot be withdrawn, so it is marked instead; it shares ownership of the
        // run and finds the mark even when the timer is gone.
        if (m_run) std::exchange(m_run, nullptr)->stopped = true;
    }

private:
    /// From one Start to the next Stop; it may outlive the timer.
    struct Run {
        CSimulation& simulation;
        std::function<void()> handler;
        CSimulation::Time period;
        bool stopped = false;
    };

    static void Schedule(const std::shared_ptr<Run>& run) {
        run->simulation.After(run->period, [run] {
            if (run->stopped) return;
            // Booking the next tick before the handler runs lets the handler stop or restart the
            // timer, as Stop then also silences that tick.
            Schedule(run);
            run->handler();
        });
    }

    CSimulation& m_simulation;
    std::function<void()> m_handler;
    std::shared_ptr<Run> m_run;
};

}  // namespace

std::uint32_t CSimulation::GetTickCount() const {
    return kFirstTick + static_cast<std::uint32_t>(m_now / 1ms);
}

std::unique_ptr<CTimer> CSimulation::CreateTimer(std::function<void()> handler) {
    return std::make_unique<CSimulatedTimer>(*this, std::move(handler));
}

void CSimulation::At(Time when, std::function<void()> action) {
    // A new slot is made only when no finished action has left one free.
    if (m_freeActions.empty()) {
        m_freeActions.push_back(m_actions.size());
        m_actions.emplace_back();
    }
    m_actions[m_freeActions.back()] = std::move(action);
    m_events.push_back({when, m_eventsSoFar++, m_freeActions.back()});
    m_freeActions.pop_back();
    std::ranges::push_heap(m_events, std::greater{});
}

void CSimulation::RunFor(Time duration) {
    const Time end = m_now + duration;
    while (!m_events.empty() && m_events.front().when <= end) {
        std::ranges::pop_heap(m_events, std::greater{});
        const Event event = m_events.back();
        m_events.pop_back();
        // The action is moved out and its slot freed before the call, because it may itself call
        // At, which can reuse the slot or reallocate both vectors.
        const std::function<void()> action = std::move(m_actions[event.action]);
        m_freeActions.push_back(event.action);
        m_now = event.when;
        action();
    }
    // The clock reaches the end even when no event was due.
    m_now = end;
}

bool CSimulation::RunUntil(const std::function<bool()>& condition, Time limit) {
    // The condition is tested first and then every 10 ms, so the limit is rounded up: with 25 ms
    // it is tested at 0, 10, 20 and 30 ms before giving up.
    for (const Time end = m_now + limit; !condition(); RunFor(10ms))
        if (m_now >= end) return false;
    return true;
}
