#include "recorder/engine/RecordingClock.h"

#include <algorithm>
#include <utility>

#include "shared/Rescale.h"

namespace {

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
    m_leadMs = 0;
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

// A frame holds what changed in the frame's time before it was grabbed, half a frame earlier on the whole.
// Its sound is taken from as much earlier, so that either may lead by half a frame at most.
std::uint32_t CRecordingClock::SoundStartsAt() const {
    const std::lock_guard lock(m_cs);
    return m_dwClockBase - HalfFrameMs();
}

CRecordingClock::SoundSpan CRecordingClock::CountSound(std::size_t samples, std::int64_t lead) {
    const std::lock_guard lock(m_cs);
    const std::uint32_t startMs = m_dwAudioMs;
    m_soundSamples += static_cast<std::int64_t>(samples);
    m_dwAudioMs = static_cast<std::uint32_t>(Rescale(m_soundSamples, 1000, m_sampleRate, Rounding::Nearest));
    const auto leadMs = static_cast<std::int32_t>(Rescale(lead, 1000, m_sampleRate, Rounding::Nearest));
    m_dwClockBase += static_cast<std::uint32_t>(leadMs - std::exchange(m_leadMs, leadMs));
    return {.startMs = startMs, .endMs = m_dwAudioMs};
}
