#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

/// The video clock and the sound clock of one recording, and how many frames they call for. Times are
/// tick counts. Both threads use it.
class CRecordingClock {
public:
    struct Due {
        int frames = 0;
        std::uint32_t framesWritten = 0;
        std::uint32_t elapsedMs = 0;
    };

    void Start(std::uint32_t now, int fps, int pcmByteRate, bool pacedBySound);
    void Pause(std::uint32_t now);
    void Resume(std::uint32_t now);

    /// Nothing when a tick has no work. Where sound sets the pace, a tick always has, if for no frame.
    std::optional<Due> FramesDue(std::uint32_t now) const;
    void CountFrames(int frames);
    std::uint32_t FramesWritten() const;

    /// How many buffers of this size are missing before one that was filled at `filledAt`, because the
    /// device was gone for a while.
    int BuffersMissed(std::size_t pcmBytes, std::uint32_t filledAt) const;
    /// Returns the sound clock.
    std::uint32_t CountSound(std::size_t pcmBytes);
    /// Pulls the video clock back when, at `time`, it was more than half a second ahead of the sound.
    void WaitForSound(std::uint32_t time);

private:
    mutable std::mutex m_cs;  // Guards every member.
    int m_nFps = 1;
    int m_pcmByteRate = 1;
    bool m_pacedBySound = false;
    /// When frame 0 was due.
    std::uint32_t m_dwClockBase = 0;
    std::uint32_t m_pausedAt = 0;
    std::uint32_t m_nFramesWritten = 0;
    std::int64_t m_dwPcmBytes = 0;
    std::uint32_t m_dwAudioMs = 0;
};
