#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

/// The video clock and the sound clock of one recording. It hands out times: that of a picture, when the
/// next is due and that of a buffer of sound, all in milliseconds since the start less the pauses. What
/// an output makes of them, frames or stamps, is the output's own. Both threads use it.
class CRecordingClock {
public:
    void Start(std::uint32_t now, int fps, int sampleRate);
    /// When the first sample of the sound must have been heard, so that a player that brings each sample
    /// at its place brings it with the picture grabbed at the same moment.
    std::uint32_t SoundStartsAt() const;
    void Pause(std::uint32_t now);
    /// Returns how long the pause took, which the sound leaves out too.
    std::uint32_t Resume(std::uint32_t now);

    /// The video clock now: the time of a picture grabbed now. Nothing for a tick that read the time just
    /// before a pause and gets here after the resume.
    std::optional<std::uint32_t> PictureMs(std::uint32_t now) const;
    /// How long until the video clock reaches `pictureMs`; not below zero.
    std::chrono::milliseconds Until(std::uint32_t pictureMs, std::uint32_t now) const;
    std::uint32_t SoundMs() const;

    /// The sound clock before and after a buffer of sound.
    struct SoundSpan {
        std::uint32_t startMs = 0;
        std::uint32_t endMs = 0;
    };
    /// Counts a buffer of so many samples, whose end was heard `lead` samples later than its place, less
    /// the pauses. The picture follows the sound: its clock is moved, either way, by as much as the lead
    /// has. The sound line decides when it moves; this clock only applies it.
    SoundSpan CountSound(std::size_t samples, std::int64_t lead);

private:
    // These want the lock held.
    std::int32_t HalfFrameMs() const;

    mutable std::mutex m_cs;  // Guards every member.
    int m_nFps = 1;
    int m_sampleRate = 1;
    /// The sound's lead that the picture's clock has taken up.
    std::int32_t m_leadMs = 0;
    /// When the video clock stood at 0.
    std::uint32_t m_dwClockBase = 0;
    std::uint32_t m_pausedAt = 0;
    std::int64_t m_soundSamples = 0;
    std::uint32_t m_dwAudioMs = 0;
};
