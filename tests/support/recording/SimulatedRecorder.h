#pragma once

#include <functional>

#include "recorder/engine/RecordingSession.h"
#include "tests/support/Files.h"
#include "tests/support/recording/FakeDevices.h"

/// The real recording engine on a fake machine, where time passes only in Run().
struct CSimulatedRecorder {
    explicit CSimulatedRecorder(int width = 640, int height = 480, int depth = 32);

    /// A request for a variant of the format list, with a fresh name in `dir`.
    RecordingRequest Request(int formatIndex);
    StartResult Start(const RecordingRequest& request);
    /// Ends early when the recording asks to be stopped.
    void Run(std::chrono::milliseconds time);
    /// Stops the whole program for a while, as a machine that swaps does. The sound server keeps what it
    /// heard meanwhile, and hands it over in one burst afterwards.
    void Freeze(std::chrono::milliseconds time);
    /// True when there was a recording and all of it was written.
    bool StopCleanly() { return !session.Stop().value_or(RecordingSummary{.failed = true}).failed; }
    /// What a recording should show now.
    Picture ScreenWithCursor();

    CTempDir dir;
    CFakeClock clock;
    CFakeTicker ticker;
    CFakeScreen screen;
    CFakeCursor cursor;
    CFakeSound sound;
    CFakeDisk disk;
    /// Sound milliseconds to each millisecond of the clock.
    double soundSpeed = 1;
    /// Called at each step of Run(), before the sound that came in is taken.
    std::function<void()> eachStep;
    /// False while the user interface is busy elsewhere: the sound that comes in waits.
    bool takesSound = true;
    /// False while the capture thread is held up: a tick that is due waits.
    bool ticks = true;
    bool stopAsked = false;
    CRecordingSession session;

private:
    /// Ticks as the capture loop does: when the tick before asks for the next, within a period.
    void Tick();

    int m_requests = 0;
    std::chrono::milliseconds m_sinceTick{};
    std::chrono::milliseconds m_untilTick{};
};
