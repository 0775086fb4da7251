/*
 * Drives a recording session on fake devices in simulated time. Start() plans and opens a
 * recording, and Run() then goes on in steps of 10 ms: it ticks the capture when due, moves the
 * clock, feeds sound and hands it to the session. Freeze() instead jumps the clock and delivers
 * the sound late. Both use Tick(), which keeps the wait until the next capture.
 */
#include "tests/support/recording/SimulatedRecorder.h"

#include <algorithm>
#include <utility>

#include "recorder/engine/OutputFactory.h"

CSimulatedRecorder::CSimulatedRecorder(int width, int height, int depth)
    : screen(width, height, depth),
      session({clock, ticker, screen, cursor, sound, disk},
              {.callOnWaveInData = [] {}, .callStop = [this] { stopAsked = true; }}) {
    sound.clock = &clock;
}

RecordingRequest CSimulatedRecorder::Request(int formatIndex) {
    const std::string name = "lesson" + std::to_string(++m_requests);
    return {.path = (dir / name).replace_extension(kFormatList.at(formatIndex).extension),
            .formatIndex = formatIndex};
}

StartResult CSimulatedRecorder::Start(const RecordingRequest& request) {
    // Cleared first, since Run() would return at once after a recording that had asked to stop.
    stopAsked = false;
    m_sinceTick = {};
    const RecordingPlan plan = PlanRecording(request, screen.Bounds());
    return session.Start(plan, MakeOutput(plan));
}

void CSimulatedRecorder::Run(std::chrono::milliseconds time) {
    constexpr std::chrono::milliseconds kStep(10);
    // A rest below one step is dropped: Run(25ms) moves the clock by 20 ms.
    for (; time >= kStep && !stopAsked; time -= kStep) {
        if (std::exchange(ticker.started, false) && ticker.tick) Tick();
        clock.now += kStep.count();
        m_sinceTick += kStep;
        if (ticker.tick && ticks && m_sinceTick >= m_untilTick) Tick();
        sound.Advance(kStep.count() * soundSpeed);
        if (eachStep) eachStep();
        if (takesSound) session.OnWaveInData();
    }
}

void CSimulatedRecorder::Freeze(std::chrono::milliseconds time) {
    constexpr double kServerPieceMs = 40;
    clock.now += time.count();
    // The capture loop drops the lateness of one tick, and ticks at once, before the sound server's
    // burst has come in.
    if (ticker.tick && ticks) Tick();
    for (double kept = 0; kept < time.count(); kept += kServerPieceMs)
        sound.Advance(std::min(kServerPieceMs, time.count() - kept) * soundSpeed);
    session.OnWaveInData();
}

void CSimulatedRecorder::Tick() {
    constexpr std::chrono::milliseconds kSoonest(1);
    m_sinceTick = {};
    // In steps of 10 ms, a wait of 33 ms ends at the fourth step, after 40 ms.
    m_untilTick = std::clamp(ticker.tick(), kSoonest, ticker.period);
}

Picture CSimulatedRecorder::ScreenWithCursor() {
    Picture picture = screen.Shown();
    const auto [x, y] = cursor.position;
    // At a depth of 16 the lowest three bits of each channel are cleared.
    const std::uint32_t colour = CFakeCursor::kColour & (screen.Depth() == 16 ? 0xF8F8F8 : 0xFFFFFF);
    picture.Fill({x, y, CFakeCursor::kSize, CFakeCursor::kSize}, colour);
    return picture;
}
