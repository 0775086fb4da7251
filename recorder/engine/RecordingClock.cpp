#include "recorder/engine/RecordingClock.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "shared/Rescale.h"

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

void CRecordingClock::Start(std::uint32_t now, int fps, int sampleRate, bool pacedBySound) {
    const std::lock_guard lock(m_cs);
    m_nFps = fps;
    m_sampleRate = sampleRate;
    m_pacedBySound = pacedBySound;
    m_dwClockBase = now;
    m_nFramesWritten = 0;
    m_nNextPacedFrame = 0;
    m_soundSamples = 0;
    m_dwAudioMs = 0;
    // A frame holds what changed in the frame's time before it was grabbed, half a frame earlier on the
    // whole. Its sound is taken from as much earlier, so that either may lead by half a frame at most.
    m_soundOffsetMs = -HalfFrameMs();
    m_soundStart = m_lastHeardUntil = now + m_soundOffsetMs;
}

// Until the first sound comes in, its clock stands where the sound will begin: frames are due by the same
// times as once it has come, and those shown meanwhile keep their numbers when it comes.
void CRecordingClock::SoundBegins(std::uint32_t at) {
    const std::lock_guard lock(m_cs);
    m_soundOffsetMs = Lead(at, m_dwClockBase);
    m_soundStart = m_lastHeardUntil = at;
}

void CRecordingClock::Pause(std::uint32_t now) {
    const std::lock_guard lock(m_cs);
    m_pausedAt = now;
}

// The clock goes on from where it stood. Starting from the last whole frame instead would leave the
// sound a little further ahead after every pause. The sound heard last was heard that much later too, or
// where sound sets the pace, it would find the paused time due at once.
std::uint32_t CRecordingClock::Resume(std::uint32_t now) {
    const std::lock_guard lock(m_cs);
    const std::uint32_t paused = now - m_pausedAt;
    m_dwClockBase += paused;
    m_lastHeardUntil += paused;
    return paused;
}

std::optional<CRecordingClock::Due> CRecordingClock::FramesDue(std::uint32_t now) const {
    const std::lock_guard lock(m_cs);
    // A tick that read the time just before a pause may get here after the resume.
    const std::int32_t elapsed = Lead(now, m_dwClockBase);
    if (elapsed < 0) return std::nullopt;
    Due due{.framesWritten = m_nFramesWritten, .elapsedMs = static_cast<std::uint32_t>(elapsed)};

    if (PacedBySoundNow(elapsed)) {
        // A tick that comes before its frame still grabs the picture, for the next frame to show.
        due.pacedFrame = PacedFrame(now);
        due.frames = std::max(due.pacedFrame + 1 - m_nNextPacedFrame, 0);
        return due;
    }
    // A picture is shown from the frame whose time is nearest to the moment it was grabbed. Frames that
    // are due before it show the picture before.
    due.frames = static_cast<int>(Rescale(elapsed, m_nFps, 1000, Rounding::Nearest) + 1 - m_nFramesWritten);
    return due.frames > 0 ? std::optional(due) : std::nullopt;
}

std::chrono::milliseconds CRecordingClock::UntilNextFrame(std::uint32_t now) const {
    const std::lock_guard lock(m_cs);
    const std::int64_t period = Rescale(1, 1000, m_nFps, Rounding::Down);
    std::int64_t untilMs = 0;
    if (PacedBySoundNow(Lead(now, m_dwClockBase))) {
        untilMs = PacedDueMs(m_nNextPacedFrame) - PacedMs(now);
    } else {
        untilMs = Lead(static_cast<std::uint32_t>(m_dwClockBase +
                                                  Rescale(m_nFramesWritten, 1000, m_nFps, Rounding::Down)),
                       now);
    }
    return std::chrono::milliseconds(std::clamp<std::int64_t>(untilMs, 0, period));
}

// A device that is slow to start sets the pace before it delivers, by the time at which its sound begins.
bool CRecordingClock::PacedBySoundNow(std::int32_t elapsedMs) const {
    return m_pacedBySound && (m_dwAudioMs == 0 || Lead(elapsedMs, m_dwAudioMs) < kSoundGoneMs);
}

// Where sound sets the pace, frame n's picture is grabbed when the sound heard has reached the middle of
// the frame's time by the sound's clock, n - 1/2 frames. A block of sound goes into the frame whose picture
// was grabbed while its middle was heard, so that picture and sound meet within half a frame, and no
// picture comes close to a block's edge where a little drift would move it to the next. A tick that comes
// before its frame's time would grab a picture for no frame.
std::int64_t CRecordingClock::PacedDueMs(std::int64_t frame) const {
    const std::int64_t halfFrames = 2 * frame - 1;
    return halfFrames <= 0 ? std::numeric_limits<std::int64_t>::min()
                           : Rescale(halfFrames, 1000, 2 * m_nFps, Rounding::Up);
}

int CRecordingClock::PacedFrame(std::uint32_t now) const {
    return static_cast<int>(
        Rescale(std::max<std::int64_t>(PacedMs(now), 0), m_nFps, 1000, Rounding::Nearest));
}

// The sound that is heard now: the last buffer came in a little after its end was heard. The coder's
// delay does not count, as a movie skips it.
std::int64_t CRecordingClock::PacedMs(std::uint32_t now) const {
    return std::int64_t{m_dwAudioMs} + Lead(now, m_lastHeardUntil);
}

std::int32_t CRecordingClock::HalfFrameMs() const {
    return static_cast<std::int32_t>(Rescale(1, 1000, 2 * m_nFps, Rounding::Down));
}

void CRecordingClock::CountFrames(int frames) {
    const std::lock_guard lock(m_cs);
    m_nFramesWritten += frames;
}

// Until sound sets the pace, its frames are those written.
void CRecordingClock::CountPicture(int pacedFrame) {
    const std::lock_guard lock(m_cs);
    const int next = pacedFrame >= 0 ? pacedFrame + 1 : static_cast<int>(m_nFramesWritten);
    m_nNextPacedFrame = std::max(m_nNextPacedFrame, next);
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
    return m_dwClockBase - HalfFrameMs();
}

CRecordingClock::SoundSpan CRecordingClock::CountSound(std::size_t samples, std::int64_t heardUntilSamples) {
    const std::lock_guard lock(m_cs);
    const std::uint32_t startMs = m_dwAudioMs;
    m_soundSamples += static_cast<std::int64_t>(samples);
    m_dwAudioMs = static_cast<std::uint32_t>(Rescale(m_soundSamples, 1000, m_sampleRate, Rounding::Nearest));
    const std::uint32_t heardUntil =
        m_soundStart +
        static_cast<std::uint32_t>(Rescale(heardUntilSamples, 1000, m_sampleRate, Rounding::Nearest));
    // Where the picture's clock puts the moment at which this buffer's end was heard.
    const std::uint32_t soundAt = m_dwClockBase + m_soundOffsetMs + m_dwAudioMs;
    if (std::abs(Lead(heardUntil, soundAt)) > kLargestLeadMs) m_dwClockBase += heardUntil - soundAt;
    m_lastHeardUntil = heardUntil;
    const std::int64_t middleMs = Rescale(std::int64_t{startMs} + m_dwAudioMs, 1, 2, Rounding::Down);
    return {.startMs = startMs,
            .endMs = m_dwAudioMs,
            .frame = static_cast<int>(Rescale(middleMs, m_nFps, 1000, Rounding::Down) + 1)};
}
