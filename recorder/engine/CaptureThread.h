#pragma once

#include <thread>

#include "recorder/engine/Ticker.h"

/// Runs the ticks on a thread of their own, which sleeps without waking between them.
class CCaptureThread final : public CTicker {
public:
    void Start(std::chrono::milliseconds period, Tick tick) override;
    void Stop() override { m_hCaptureThread = {}; }

private:
    std::jthread m_hCaptureThread;
};
