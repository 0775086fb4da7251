#pragma once

#include <functional>
#include <thread>

/// Starts a thread that may use librtmp. The result is not joinable when no thread could be started.
std::jthread StartThread(std::function<void()> body);
