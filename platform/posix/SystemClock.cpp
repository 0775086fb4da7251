/*
 * Counts steady-clock milliseconds in 32 bits, which wrap to 0 after about 49.7 days.
 */
#include "platform/posix/SystemClock.h"

#include <chrono>

std::uint32_t CSystemClock::GetTickCount() const {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
