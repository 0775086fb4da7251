#pragma once

#include <chrono>
#include <functional>

/// Calls the frame tick in a steady rhythm.
class CTicker {
public:
    virtual ~CTicker() = default;

    /// `tick` says how soon it would like the next tick; it gets one a period later at the most.
    using Tick = std::function<std::chrono::milliseconds()>;

    virtual void Start(std::chrono::milliseconds period, Tick tick) = 0;
    /// Returns when the last tick has ended.
    virtual void Stop() = 0;
};
