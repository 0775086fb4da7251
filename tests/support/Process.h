#pragma once

#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

/// A program and its arguments; no shell reads it. Begin with "env", "NAME=value" to set variables.
using Command = std::vector<std::string>;

/// Generous, because it only ever runs out in a failing test.
constexpr std::chrono::milliseconds kPatience = 30s;

/// Asks until the condition holds; false when the time ran out first.
[[nodiscard]] bool WaitUntil(const std::function<bool()>& condition,
                             std::chrono::milliseconds limit = kPatience);

/// A program running in the background. It is killed with this object.
class CProcess {
public:
    /// Output that is given no descriptor goes where the test's own goes.
    explicit CProcess(const Command& command, int outDescriptor = -1, int errorDescriptor = -1);
    CProcess(const CProcess&) = delete;
    CProcess& operator=(const CProcess&) = delete;
    ~CProcess();

    pid_t Id() const { return m_id; }
    bool IsRunning();
    void Kill(int signal = SIGKILL);
    /// The exit code, or 128 plus the signal that ended it; nothing while it still runs.
    std::optional<int> Wait(std::chrono::milliseconds limit = kPatience);

private:
    pid_t m_id = -1;
    std::optional<int> m_exitCode;
};

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string errors;
};

/// Runs a program to its end; one that overstays the limit is killed and gives -1.
Outcome Execute(const Command& command, std::chrono::milliseconds limit = 120s);

/// "LD_PRELOAD=" with the sanitizer's runtime where this program has one, for a program that loads our
/// libraries: those built with a sanitizer load only behind its runtime.
std::string SanitizerPreload();
