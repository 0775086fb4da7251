#pragma once

#include <cstdint>
#include <functional>
#include <memory>

/// Repeats until it is stopped or destroyed; its own handler may do either.
class CTimer {
public:
    virtual ~CTimer() = default;
    virtual void Start(std::uint32_t periodMs) = 0;
    virtual void Stop() = 0;
};

class CTimers {
public:
    virtual ~CTimers() = default;
    virtual std::unique_ptr<CTimer> CreateTimer(std::function<void()> handler) = 0;
};
