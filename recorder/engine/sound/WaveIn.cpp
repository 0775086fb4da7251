#include "recorder/engine/sound/WaveIn.h"

#include <utility>

#include "shared/Rescale.h"

bool CWaveIn::Open(std::function<void()> announce, int samplesPerBuffer, int sampleRate,
                   std::uint32_t firstAt, int buffersPerSecond) {
    if (m_stream) return false;
    {
        const std::lock_guard lock(m_mutex);
        m_announce = std::move(announce);
        m_samplesPerBuffer = samplesPerBuffer;
        m_buffersPerSecond = buffersPerSecond;
        m_buffersPassed = 0;
        m_sampleRate = sampleRate;
        m_firstAt = firstAt;
        m_paused = false;
        m_full.clear();
        m_line.Start(sampleRate);
        AddBuffer();
        m_streamStart = Samples(m_clock.GetTickCount());
    }
    m_stream = m_sound.Record(sampleRate, [this](const SoundPiece& piece) { Receive(piece); });
    return m_stream != nullptr;
}

void CWaveIn::Pause(std::uint32_t now) {
    const std::lock_guard lock(m_mutex);
    if (std::exchange(m_paused, true)) return;
    m_line.Pause(Samples(now));
}

void CWaveIn::Resume(std::uint32_t pausedMs) {
    const std::lock_guard lock(m_mutex);
    if (!std::exchange(m_paused, false)) return;
    m_line.LeaveOut(Rescale(pausedMs, m_sampleRate, 1000, Rounding::Nearest));
}

void CWaveIn::Drain(std::uint32_t until, bool wait) {
    // A sound server hands over what it heard a fraction of a second later.
    constexpr auto kLongestWait = std::chrono::milliseconds(500);
    std::unique_lock lock(m_mutex);
    if (!m_stream) return;
    const std::int64_t heardUntil = Samples(until);
    m_arrived.wait_for(lock, kLongestWait, [&] { return !wait || m_line.HeardUntil() >= heardUntil; });
    m_line.Flush(m_append);
    if (!m_filling.samples.empty()) PassFilling();
}

std::optional<CWaveIn::Buffer> CWaveIn::TakeBuffer() {
    const std::lock_guard lock(m_mutex);
    if (m_full.empty()) return std::nullopt;
    Buffer buffer = std::move(m_full.front());
    m_full.pop_front();
    return buffer;
}

void CWaveIn::ReturnBuffer(Buffer buffer) {
    const std::lock_guard lock(m_mutex);
    m_spare.push_back(std::move(buffer));
}

// The clock's milliseconds are the same steady time that the sound system stamps its pieces by.
std::int64_t CWaveIn::Samples(std::uint32_t at) const {
    return Rescale(static_cast<std::int32_t>(at - m_firstAt), m_sampleRate, 1000, Rounding::Nearest);
}

void CWaveIn::Receive(const SoundPiece& piece) {
    std::unique_lock lock(m_mutex);
    const std::size_t before = m_full.size();
    m_line.Add(piece.input, piece.samples, m_streamStart + piece.arrivedAt, piece.afresh, m_append);
    const std::size_t full = m_full.size() - before;
    lock.unlock();
    m_arrived.notify_all();
    for (std::size_t i = 0; i < full; ++i) m_announce();
}

// Silence when `run` is null.
void CWaveIn::Append(const std::int16_t* run, std::size_t count, std::int64_t lead) {
    while (count > 0) {
        m_filling.lead = lead;
        const std::size_t piece = std::min(count, m_fillTo - m_filling.samples.size());
        if (run) {
            m_filling.samples.insert(m_filling.samples.end(), run, run + piece);
            m_filling.silent = false;
            run += piece;
        } else {
            m_filling.samples.resize(m_filling.samples.size() + piece);
        }
        count -= piece;
        if (m_filling.samples.size() < m_fillTo) return;
        PassFilling();
    }
}

void CWaveIn::PassFilling() {
    m_full.push_back(std::move(m_filling));
    ++m_buffersPassed;
    AddBuffer();
}

// Two or three buffers circulate. While the UI thread is held up more are made, rather than sound lost.
void CWaveIn::AddBuffer() {
    if (m_spare.empty()) m_spare.emplace_back();
    m_filling = std::move(m_spare.back());
    m_spare.pop_back();
    m_fillTo = NextBufferLength();
    m_filling.samples.clear();
    m_filling.samples.reserve(m_fillTo);
    m_filling.silent = true;
}

std::size_t CWaveIn::NextBufferLength() const {
    if (m_buffersPerSecond == 0) return m_samplesPerBuffer;
    const auto end = [this](std::int64_t buffers) {
        return Rescale(buffers, m_sampleRate, m_buffersPerSecond, Rounding::Down);
    };
    return static_cast<std::size_t>(end(m_buffersPassed + 1) - end(m_buffersPassed));
}
