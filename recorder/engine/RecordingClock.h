#pragma once

#include <chrono>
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
        /// Where sound sets the pace: the frame of this moment by the sound's clock; else negative.
        int pacedFrame = -1;
    };

    void Start(std::uint32_t now, int fps, int sampleRate, bool pacedBySound);
    /// When the first sample of the sound must have been heard, so that a player that brings each sample
    /// at its place brings it with the picture grabbed at the same moment.
    std::uint32_t SoundStartsAt() const;
    /// The sound's first sample is the one heard at `at`, which a player brings at the start: later than
    /// SoundStartsAt() by as much as the player brings it late.
    void SoundBegins(std::uint32_t at);
    void Pause(std::uint32_t now);
    /// Returns how long the pause took, which the sound leaves out too.
    std::uint32_t Resume(std::uint32_t now);

    /// Nothing when a tick has no work. Where sound sets the pace, a tick always has, if for no frame.
    std::optional<Due> FramesDue(std::uint32_t now) const;
    void CountFrames(int frames);
    /// After a tick's frames are counted: where sound sets the pace, the picture of this frame has been
    /// written. `pacedFrame` is negative elsewhere.
    void CountPicture(int pacedFrame);
    /// How long until the next frame is due, so that it is grabbed right at its time.
    std::chrono::milliseconds UntilNextFrame(std::uint32_t now) const;
    std::uint32_t FramesWritten() const;
    std::uint32_t SoundMs() const;

    /// The sound clock before and after a buffer of sound.
    struct SoundSpan {
        std::uint32_t startMs = 0;
        std::uint32_t endMs = 0;
        /// Where sound sets the pace: the frame whose picture is grabbed while its middle is heard.
        int frame = 0;
    };
    /// Counts a buffer of so many samples, whose end was heard `heardUntil` samples after the sound's
    /// start. The picture follows the sound: its clock is moved, either way, to where that buffer says.
    SoundSpan CountSound(std::size_t samples, std::int64_t heardUntil);

private:
    // These want the lock held.
    bool PacedBySoundNow(std::int32_t elapsedMs) const;
    std::int64_t PacedMs(std::uint32_t now) const;
    /// The paced time from which a frame is due.
    std::int64_t PacedDueMs(std::int64_t frame) const;
    int PacedFrame(std::uint32_t now) const;
    std::int32_t HalfFrameMs() const;

    mutable std::mutex m_cs;  // Guards every member.
    int m_nFps = 1;
    int m_sampleRate = 1;
    bool m_pacedBySound = false;
    /// Where the first sample of sound was heard against the picture's clock.
    std::int32_t m_soundOffsetMs = 0;
    /// When the first sample of sound was heard, which does not move.
    std::uint32_t m_soundStart = 0;
    /// When the end of the last buffer of sound was heard.
    std::uint32_t m_lastHeardUntil = 0;
    /// When frame 0 was due.
    std::uint32_t m_dwClockBase = 0;
    std::uint32_t m_pausedAt = 0;
    std::uint32_t m_nFramesWritten = 0;
    /// Where sound sets the pace, the frame whose picture comes next. The frames that the sound shows
    /// count in m_nFramesWritten, but still want their pictures.
    int m_nNextPacedFrame = 0;
    std::int64_t m_soundSamples = 0;
    std::uint32_t m_dwAudioMs = 0;
};
