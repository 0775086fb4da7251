#include "recorder/engine/sound/WaveIn.h"

bool CWaveIn::Open(std::function<void()> announce, int samplesPerBuffer, int sampleRate) {
    if (m_stream) return false;
    m_announce = std::move(announce);
    m_samplesPerBuffer = samplesPerBuffer;
    m_paused = false;
    m_full.clear();
    AddBuffer();
    m_stream =
        m_sound.Record(sampleRate, [this](std::span<const std::int16_t> samples) { Receive(samples); });
    return m_stream != nullptr;
}

void CWaveIn::SetPaused(bool paused) {
    const std::lock_guard lock(m_mutex);
    m_paused = paused;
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

void CWaveIn::Receive(std::span<const std::int16_t> samples) {
    std::unique_lock lock(m_mutex);
    while (!m_paused && !samples.empty()) {
        const auto piece =
            samples.first(std::min(samples.size(), m_samplesPerBuffer - m_filling.samples.size()));
        m_filling.samples.insert(m_filling.samples.end(), piece.begin(), piece.end());
        samples = samples.subspan(piece.size());
        if (m_filling.samples.size() < m_samplesPerBuffer) return;

        m_filling.filledAt = m_clock.GetTickCount();
        m_full.push_back(std::move(m_filling));
        AddBuffer();
        lock.unlock();
        m_announce();
        lock.lock();
    }
}

// Two or three buffers circulate. While the UI thread is held up more are made, rather than sound lost.
void CWaveIn::AddBuffer() {
    if (m_spare.empty()) m_spare.emplace_back();
    m_filling = std::move(m_spare.back());
    m_spare.pop_back();
    m_filling.samples.clear();
    m_filling.samples.reserve(m_samplesPerBuffer);
}
