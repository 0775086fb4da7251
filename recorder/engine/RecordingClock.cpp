#include "recorder/engine/RecordingClock.h"

#include <algorithm>
#include <cstdlib>

#include "shared/Rescale.h"

namespace {

// The sound and the picture may be this far apart before the picture's clock is moved. A sound device's
// clock seldom keeps the system's pace to a hundredth, so this is reached every few seconds.
constexpr std::int32_t kLargestLeadMs = 20;

std::int32_t Lead(std::uint32_t videoMs, std::uint32_t soundMs) {
    return static_cast<std::int32_t>(videoMs - soundMs);
}

}  // namespace

void CRecordingClock::Start(std::uint32_t now, int fps, int sampleRate) {
    const std::lock_guard lock(m_cs);
    m_nFps = fps;
    m_sampleRate = sampleRate;
    m_dwClockBase = now;
    m_soundSamples = 0;
    m_dwAudioMs = 0;
    // A frame holds what changed in the frame's time before it was grabbed, half a frame earlier on the
    // whole. Its sound is taken from as much earlier, so that either may lead by half a frame at most.
    m_soundOffsetMs = -HalfFrameMs();
    m_soundStart = now + m_soundOffsetMs;
}

void CRecordingClock::SoundBegins(std::uint32_t at) {
    const std::lock_guard lock(m_cs);
    m_soundOffsetMs = Lead(at, m_dwClockBase);
    m_soundStart = at;
}

void CRecordingClock::Pause(std::uint32_t now) {
    const std::lock_guard lock(m_cs);
    m_pausedAt = now;
}

// The clock goes on from where it stood. Starting from the last whole frame instead would leave the
// sound a little further ahead after every pause.
std::uint32_t CRecordingClock::Resume(std::uint32_t now) {
    const std::lock_guard lock(m_cs);
    const std::uint32_t paused = now - m_pausedAt;
    m_dwClockBase += paused;
    return paused;
}

std::optional<std::uint32_t> CRecordingClock::PictureMs(std::uint32_t now) const {
    const std::lock_guard lock(m_cs);
    const std::int32_t elapsed = Lead(now, m_dwClockBase);
    return elapsed < 0 ? std::nullopt : std::optional(static_cast<std::uint32_t>(elapsed));
}

std::chrono::milliseconds CRecordingClock::Until(std::uint32_t pictureMs, std::uint32_t now) const {
    const std::lock_guard lock(m_cs);
    return std::chrono::milliseconds(std::max(Lead(m_dwClockBase + pictureMs, now), 0));
}

std::int32_t CRecordingClock::HalfFrameMs() const {
    return static_cast<std::int32_t>(Rescale(1, 1000, 2 * m_nFps, Rounding::Down));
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
    return {.startMs = startMs, .endMs = m_dwAudioMs};
}
