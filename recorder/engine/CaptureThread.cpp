#include "recorder/engine/CaptureThread.h"

#include <condition_variable>

namespace {

using Clock = std::chrono::steady_clock;

void CaptureLoop(const std::stop_token& stop, std::chrono::milliseconds period,
                 const std::function<void()>& tick) {
    std::mutex mutex;
    std::unique_lock lock(mutex);
    std::condition_variable_any sleep;
    Clock::time_point due = Clock::now();
    while (!sleep.wait_until(lock, stop, due, [&] { return stop.stop_requested(); })) {
        // A slightly late tick shortens the next wait. More lateness is dropped, not caught up.
        const Clock::time_point now = Clock::now();
        due = (2 * (now - due) < period ? due : now) + period;
        tick();
    }
}

}  // namespace

void CCaptureThread::Start(std::chrono::milliseconds period, std::function<void()> tick) {
    m_hCaptureThread = std::jthread(CaptureLoop, period, std::move(tick));
}
