/*
 * Starts programs without a shell, waits for them with a time limit and collects their exit code
 * and output. Execute builds on CProcess: the child writes into two in-memory files, which are
 * read once it has ended. Waiting is polling, through WaitUntil, and IsRunning is the one place
 * that notes a child's end.
 */
#include "tests/support/Process.h"

#include <dlfcn.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "platform/posix/FileDescriptor.h"

namespace {

constexpr int kNotFound = 127;
constexpr int kSignalBase = 128;

std::string Contents(const CFileDescriptor& file) {
    std::string text(static_cast<std::size_t>(lseek(file.Get(), 0, SEEK_END)), '\0');
    return pread(file.Get(), text.data(), text.size(), 0) < 0 ? std::string() : text;
}

}  // namespace

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Pauses run 1, 2, 4, 8, 16, 32 and then 40 ms. The condition is asked before the clock, so
    // even a limit of 0 asks once.
    for (auto pause = 1ms; !condition(); pause = std::min(pause * 2, 40ms)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(pause);
    }
    return true;
}

CProcess::CProcess(const Command& command, int outDescriptor, int errorDescriptor) {
    std::vector<char*> words;
    for (const std::string& word : command) words.push_back(const_cast<char*>(word.c_str()));
    words.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outDescriptor >= 0) posix_spawn_file_actions_adddup2(&actions, outDescriptor, STDOUT_FILENO);
    if (errorDescriptor >= 0) posix_spawn_file_actions_adddup2(&actions, errorDescriptor, STDERR_FILENO);
    // A program that cannot be started counts as already ended, so no later call waits for or
    // signals an id that is not a child's.
    if (posix_spawnp(&m_id, words[0], &actions, nullptr, words.data(), environ) != 0) m_exitCode = kNotFound;
    posix_spawn_file_actions_destroy(&actions);
}

CProcess::~CProcess() {
    // Wait follows so that the killed child is reaped and leaves no zombie.
    Kill();
    Wait();
}

bool CProcess::IsRunning() {
    int status = 0;
    // A child can be reaped only once, so its code is kept and waitpid is not asked again.
    if (!m_exitCode && waitpid(m_id, &status, WNOHANG) == m_id) {
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : kSignalBase + WTERMSIG(status);
    }
    return !m_exitCode;
}

void CProcess::Kill(int signal) {
    if (IsRunning()) kill(m_id, signal);
}

std::optional<int> CProcess::Wait(std::chrono::milliseconds limit) {
    return WaitUntil([this] { return !IsRunning(); }, limit) ? m_exitCode : std::nullopt;
}

Outcome Execute(const Command& command, std::chrono::milliseconds limit) {
    const CFileDescriptor out(memfd_create("out", MFD_CLOEXEC));
    const CFileDescriptor errors(memfd_create("errors", MFD_CLOEXEC));
    // The temporary process dies at the end of this statement, so a child that overstayed is
    // killed before its output is read.
    const int exitCode = CProcess(command, out.Get(), errors.Get()).Wait(limit).value_or(-1);
    return {.exitCode = exitCode, .out = Contents(out), .errors = Contents(errors)};
}

std::string SanitizerPreload() {
    Dl_info runtime{};
    const bool sanitized = dladdr(dlsym(RTLD_DEFAULT, "__asan_init"), &runtime) != 0 ||
                           dladdr(dlsym(RTLD_DEFAULT, "__tsan_init"), &runtime) != 0;
    return std::string("LD_PRELOAD=") + (sanitized ? runtime.dli_fname : "");
}
