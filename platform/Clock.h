#pragma once

#include <cstdint>

/// Milliseconds from an arbitrary start. The count wraps, so times are compared by subtracting.
class CClock {
public:
    virtual ~CClock() = default;
    virtual std::uint32_t GetTickCount() const = 0;
};
