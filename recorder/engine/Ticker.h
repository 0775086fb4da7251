#pragma once

#include <chrono>
#include <functional>

/// Calls the frame tick in a steady rhythm.
class CTicker {
public:
    virtual ~CTicker() = default;

    virtual void Start(std::chrono::milliseconds period, std::function<void()> tick) = 0;
    /// Returns when the last tick has ended.
    virtual void Stop() = 0;
};
