#pragma once

#include <atomic>

#include "platform/Clock.h"

struct CFakeClock final : CClock {
    /// Shortly before the wrap, so that every test crosses it.
    std::atomic<std::uint32_t> now = 0xFFFF'F800;

    std::uint32_t GetTickCount() const override { return now; }
};
