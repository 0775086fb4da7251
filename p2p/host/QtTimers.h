#pragma once

#include "p2p/env/Timers.h"

/// Timers in the Qt event loop of the calling thread.
class CQtTimers final : public CTimers {
public:
    std::unique_ptr<CTimer> CreateTimer(std::function<void()> handler) override;
};
