#pragma once

#include <atomic>
#include <chrono>

/// By when a connection must have done what it waits for: its handshake, a message, or taking a tag.
/// The connection's thread arms it; the accept thread shuts down a connection whose deadline has passed.
class CStallDeadline {
public:
    using Clock = std::chrono::steady_clock;

    void Arm(Clock::duration limit) { m_at = (Clock::now() + limit).time_since_epoch().count(); }
    void Disarm() { m_at = kNone; }
    bool HasPassed(Clock::time_point now) const {
        const Clock::rep at = m_at;
        return at != kNone && at < now.time_since_epoch().count();
    }

private:
    static constexpr Clock::rep kNone = 0;
    std::atomic<Clock::rep> m_at = kNone;
};
