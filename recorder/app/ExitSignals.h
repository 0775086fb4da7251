#pragma once

/// Turns the signals that ask a process to end, as a logout or Ctrl+C sends them, into an ordinary end
/// of the event loop, so that a running recording is closed and kept. Call once, with an application.
void ExitEventLoopOnSignals();
