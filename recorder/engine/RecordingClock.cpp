#include "recorder/engine/RecordingClock.h"

#include <algorithm>
#include <cstdlib>

#include "shared/Arithmetic.h"

namespace {

// The sound and the picture may be this far apart before the picture's clock is moved. A sound device's
// clock seldom keeps the system's pace to a hundredth, so this is reached every few seconds.
constexpr std::int32_t kLargestLeadMs = 20;
// A sound clock that is this far behind has stopped: its device is gone. Waiting for it would lose
// the rest of the lesson.
constexpr std::int32_t kSoundGoneMs = 3000;

std::int32_t Lead(std::uint32_t videoMs, std::uint32_t soundMs) {
    return static_cast<std::int32_t>(videoMs - soundMs);
}

}  // namespace

void CRecordingClock::Start(std::uint32_t now, int fps, int pcmByteRate, bool pacedBySound,
                            std::uint32_t soundDelayMs) {
    const std::lock_guard lock(m_cs);
    m_codecDelayMs = static_cast<std::int32_t>(soundDelayMs);
    m_lastHeardUntil = now;
    m_nFps = fps;
    m_pcmByteRate = pcmByteRate;
    m_pacedBySound = pacedBySound;
    m_dwClockBase = now;
    m_nFramesWritten = 0;
    m_dwPcmBytes = 0;
    m_dwAudioMs = 0;
}

void CRecordingClock::Pause(std::uint32_t now) {
    const std::lock_guard lock(m_cs);
    m_pausedAt = now;
}

// The clock goes on from where it stood. Starting from the last whole frame instead would leave the
// sound a little further ahead after every pause.
void CRecordingClock::Resume(std::uint32_t now) {
    const std::lock_guard lock(m_cs);
    m_dwClockBase += now - m_pausedAt;
}

std::optional<CRecordingClock::Due> CRecordingClock::FramesDue(std::uint32_t now) const {
    const std::lock_guard lock(m_cs);
    // A tick that read the time just before a pause may get here after the resume.
    const std::int32_t elapsed = Lead(now, m_dwClockBase);
    if (elapsed < 0) return std::nullopt;
    Due due{.framesWritten = m_nFramesWritten, .elapsedMs = static_cast<std::uint32_t>(elapsed)};

    if (PacedBySoundNow(elapsed)) {
        due.frames =
            MulDiv(std::max<std::int64_t>(PacedMs(now), 0), m_nFps, 1000) + 1 > m_nFramesWritten ? 1 : 0;
        return due;
    }
    // A picture is shown from the frame whose time is nearest to the moment it was grabbed. Frames that
    // are due before it show the picture before.
    const std::int64_t frame = (std::int64_t{elapsed} * m_nFps + 500) / 1000;
    due.frames = static_cast<int>(frame + 1 - m_nFramesWritten);
    return due.frames > 0 ? std::optional(due) : std::nullopt;
}

std::chrono::milliseconds CRecordingClock::UntilNextFrame(std::uint32_t now) const {
    const std::lock_guard lock(m_cs);
    const std::int32_t period = 1000 / m_nFps;
    std::int64_t untilMs = 0;
    if (PacedBySoundNow(Lead(now, m_dwClockBase))) {
        untilMs = (std::int64_t{m_nFramesWritten} - 1) * 1000 / m_nFps - PacedMs(now);
    } else {
        untilMs = Lead(
            static_cast<std::uint32_t>(m_dwClockBase + std::int64_t{m_nFramesWritten} * 1000 / m_nFps), now);
    }
    return std::chrono::milliseconds(std::clamp<std::int64_t>(untilMs, 0, period));
}

bool CRecordingClock::PacedBySoundNow(std::int32_t elapsedMs) const {
    return m_pacedBySound && m_dwAudioMs != 0 && Lead(elapsedMs, m_dwAudioMs) < kSoundGoneMs;
}

// The sound that is heard now, and so what a player brings with the picture grabbed now: the last buffer
// came in a little after its end was heard, and the coding delays what follows. Half a frame more, as a
// frame holds what changed before it was grabbed, but no more than a few hundredths: at a low frame rate
// the frames would run ahead of the lesson.
std::int64_t CRecordingClock::PacedMs(std::uint32_t now) const {
    constexpr std::int32_t kMostAhead = 50;
    return std::int64_t{m_dwAudioMs} + Lead(now, m_lastHeardUntil) + m_codecDelayMs +
           std::min(HalfFrameMs(), kMostAhead);
}

// A frame holds what changed in the frame's time before it was grabbed, half a frame earlier on the
// whole. Its sound is taken from as much earlier, so that either may lead by half a frame at most.
std::int32_t CRecordingClock::SoundOffsetMs() const {
    return m_codecDelayMs - HalfFrameMs();
}

void CRecordingClock::CountFrames(int frames) {
    const std::lock_guard lock(m_cs);
    m_nFramesWritten += frames;
}

std::uint32_t CRecordingClock::FramesWritten() const {
    const std::lock_guard lock(m_cs);
    return m_nFramesWritten;
}

std::uint32_t CRecordingClock::SoundMs() const {
    const std::lock_guard lock(m_cs);
    return m_dwAudioMs;
}

std::uint32_t CRecordingClock::SoundStartsAt() const {
    const std::lock_guard lock(m_cs);
    return m_dwClockBase + SoundOffsetMs();
}

CRecordingClock::SoundSpan CRecordingClock::CountSound(std::size_t pcmBytes, std::uint32_t heardUntil) {
    const std::lock_guard lock(m_cs);
    const std::uint32_t startMs = m_dwAudioMs;
    m_dwPcmBytes += static_cast<std::int64_t>(pcmBytes);
    m_dwAudioMs = static_cast<std::uint32_t>(MulDiv(1000, m_dwPcmBytes, m_pcmByteRate));
    // Where the picture's clock puts the moment at which this buffer's end was heard.
    const std::uint32_t soundAt = m_dwClockBase + SoundOffsetMs() + m_dwAudioMs;
    if (std::abs(Lead(heardUntil, soundAt)) > kLargestLeadMs) m_dwClockBase += heardUntil - soundAt;
    m_lastHeardUntil = heardUntil;
    return {startMs, m_dwAudioMs};
}
