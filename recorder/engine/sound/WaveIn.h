#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/Clock.h"
#include "platform/Sound.h"
#include "recorder/engine/sound/SoundLine.h"

/// Cuts the sound input into buffers of one length and passes them from the sound system's thread to
/// the UI thread, which makes all calls.
///
/// The sound line lays the inputs' sound on the recording's time line by when it was heard, not by when it
/// came in: a device that keeps the first listener waiting, or drops out for a while, gives silence of
/// that length, and sound heard before the recording began is left out, to the sample.
class CWaveIn {
public:
    struct Buffer {
        std::vector<std::int16_t> samples;
        /// How much later than its place on the time line its last sample was heard, less the pauses, in
        /// samples, as far as the picture must follow: the sound line decides it.
        std::int64_t lead = 0;
        /// Nothing was heard in all its time: the device had not started yet, or had stopped.
        bool silent = true;
    };

    CWaveIn(CSoundSystem& sound, const CClock& clock) : m_sound(sound), m_clock(clock) {}
    CWaveIn(const CWaveIn&) = delete;
    CWaveIn& operator=(const CWaveIn&) = delete;

    /// `announce` is called on the sound system's thread for every buffer that is full. The first
    /// sample of the first buffer is the one heard at `firstAt`. With `buffersPerSecond`, buffer n ends
    /// at sample n × sampleRate / buffersPerSecond of the time line, rounded down, so that the buffers
    /// keep that pace exactly; else each holds `samplesPerBuffer`.
    bool Open(std::function<void()> announce, int samplesPerBuffer, int sampleRate, std::uint32_t firstAt,
              int buffersPerSecond = 0);
    /// Waits until the sound heard up to `until` has come in, or a moment has passed, and makes a
    /// buffer of what there is. It may be shorter than the others. Without `wait`, only the buffer.
    void Drain(std::uint32_t until, bool wait);
    /// Full buffers can still be taken afterwards.
    void Close() { m_stream.reset(); }
    /// The sound device went away in the recording and has not come back.
    bool Lost() const { return m_stream && m_stream->Lost(); }

    /// Sound heard from `now` on is dropped, not by whole buffers, so that pauses add up to no drift
    /// and nothing said during one is kept, however late it comes in.
    void Pause(std::uint32_t now);
    /// After a pause of that length, as the recording clock measured it: the sound's time line leaves out
    /// the same time as the picture's.
    void Resume(std::uint32_t pausedMs);

    std::optional<Buffer> TakeBuffer();
    void ReturnBuffer(Buffer buffer);

private:
    void Receive(const SoundPiece& piece);
    void Append(const std::int16_t* run, std::size_t count, std::int64_t lead);
    /// The buffer being filled is done with.
    void PassFilling();
    /// A moment by the clock, as a count of samples from the time line's start.
    std::int64_t Samples(std::uint32_t at) const;
    void AddBuffer();
    std::size_t NextBufferLength() const;

    CSoundSystem& m_sound;
    const CClock& m_clock;
    std::function<void()> m_announce;
    std::mutex m_mutex;  // Guards the members below.
    std::condition_variable m_arrived;
    std::size_t m_samplesPerBuffer = 0;
    int m_buffersPerSecond = 0;
    /// Buffers passed on since the start.
    std::int64_t m_buffersPassed = 0;
    /// The length of the buffer being filled.
    std::size_t m_fillTo = 0;
    int m_sampleRate = 1;
    /// When the time line's first sample was heard; the sound line counts from here.
    std::uint32_t m_firstAt = 0;
    /// Where on the time line the stream's count of arrival starts: the moment it was asked for.
    std::int64_t m_streamStart = 0;
    bool m_paused = false;
    CSoundLine m_line;
    const CSoundLine::Sink m_append = [this](const std::int16_t* run, std::size_t count, std::int64_t lead) {
        Append(run, count, lead);
    };
    Buffer m_filling;
    std::deque<Buffer> m_full;
    std::vector<Buffer> m_spare;

    std::unique_ptr<CSoundStream> m_stream;  // Last, so that its thread ends before the rest goes.
};
