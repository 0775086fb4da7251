#pragma once

#include "platform/Clock.h"

/// The monotonic clock: it ignores changes of the date and stands still while the machine sleeps.
class CSystemClock final : public CClock {
public:
    std::uint32_t GetTickCount() const override;
};
