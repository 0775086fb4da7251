#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/Clock.h"
#include "platform/Sound.h"

/// Cuts the sound input into buffers of one length and passes them from the sound system's thread to
/// the UI thread, which makes all calls.
class CWaveIn {
public:
    struct Buffer {
        std::vector<std::int16_t> samples;
        /// When the last sample came in, however late the UI thread gets to the buffer.
        std::uint32_t filledAt = 0;
    };

    CWaveIn(CSoundSystem& sound, const CClock& clock) : m_sound(sound), m_clock(clock) {}

    /// `announce` is called on the sound system's thread for every buffer that is full.
    bool Open(std::function<void()> announce, int samplesPerBuffer, int sampleRate);
    /// Full buffers can still be taken afterwards.
    void Close() { m_stream.reset(); }

    /// Sound is dropped from this sample on, not by whole buffers, so that pauses add up to no drift
    /// and nothing said during one is kept.
    void SetPaused(bool paused);

    std::optional<Buffer> TakeBuffer();
    void ReturnBuffer(Buffer buffer);

private:
    void Receive(std::span<const std::int16_t> samples);
    void AddBuffer();

    CSoundSystem& m_sound;
    const CClock& m_clock;
    std::function<void()> m_announce;
    std::size_t m_samplesPerBuffer = 0;

    std::mutex m_mutex;  // Guards the four members below.
    bool m_paused = false;
    Buffer m_filling;
    std::deque<Buffer> m_full;
    std::vector<Buffer> m_spare;

    std::unique_ptr<CSoundStream> m_stream;  // Last, so that its thread ends before the rest goes.
};
