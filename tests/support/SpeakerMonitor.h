#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/posix/FileDescriptor.h"
#include "tests/support/Media.h"
#include "tests/support/Process.h"

/// A listener at the test desktop's speakers, from its creation to its end, who notes when a sound
/// stops or starts. Its clock is the sound itself: what it had heard when something was done is where
/// that act's effect is looked for.
class CSpeakerMonitor {
public:
    CSpeakerMonitor();
    CSpeakerMonitor(const CSpeakerMonitor&) = delete;
    CSpeakerMonitor& operator=(const CSpeakerMonitor&) = delete;
    ~CSpeakerMonitor();

    /// Waits until the speakers have been steadily the other way for a while, then does `act`, and
    /// returns how long after it began the speakers became silent (or began to sound). Nothing when
    /// they never settled, or did not change within a few seconds.
    std::optional<std::chrono::milliseconds> TimeToChange(bool sounding, const std::function<void()>& act);

private:
    using Pipe = std::pair<CFileDescriptor, CFileDescriptor>;
    explicit CSpeakerMonitor(Pipe pipe);

    void Read();
    std::optional<std::size_t> FindChange(std::size_t start, bool sounding) const;
    std::size_t Heard() const;
    /// Whether the window of samples that begins there sounds; nothing while it is not all heard yet.
    std::optional<bool> SoundsAt(std::size_t sample) const;
    bool SteadyBefore(std::size_t end, bool sounding) const;

    CFileDescriptor m_pipe;
    CProcess m_recorder;
    mutable std::mutex m_lock;
    Sound m_sound;  ///< m_lock
    std::thread m_reader;
};
