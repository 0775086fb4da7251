#pragma once

#include <functional>

/// Turns the signals that ask a process to end, as a logout or Ctrl+C sends them, into an ordinary end
/// of the event loop, so that a running recording is closed and kept. Call once, with an application.
void ExitEventLoopOnSignals();

/// When the X server goes away, Qt calls exit() from inside its event loop and no destructor runs.
/// While this object lives, `action` runs then, and the program ends as a failure right after it,
/// running nothing else. There is one at a time.
class CLastWill {
public:
    explicit CLastWill(std::function<void()> action);
    CLastWill(const CLastWill&) = delete;
    CLastWill& operator=(const CLastWill&) = delete;
    ~CLastWill();
};
