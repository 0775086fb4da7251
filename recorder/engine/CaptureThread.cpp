#include "recorder/engine/CaptureThread.h"

#include <algorithm>
#include <condition_variable>

namespace {

using Clock = std::chrono::steady_clock;

void CaptureLoop(const std::stop_token& stop, std::chrono::milliseconds period, const CTicker::Tick& tick) {
    // The tick comes when its frame is due, so that a picture is grabbed right at its frame's time, also
    // after the machine stood still. A tick that is late is not caught up.
    constexpr std::chrono::milliseconds kSoonest(1);
    std::mutex mutex;
    std::unique_lock lock(mutex);
    std::condition_variable_any sleep;
    Clock::time_point due = Clock::now();
    while (!sleep.wait_until(lock, stop, due, [&] { return stop.stop_requested(); }))
        due = Clock::now() + std::clamp(tick(), kSoonest, period);
}

}  // namespace

void CCaptureThread::Start(std::chrono::milliseconds period, Tick tick) {
    m_hCaptureThread = std::jthread(CaptureLoop, period, std::move(tick));
}
