#pragma once

#include <pulse/pulseaudio.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/pulse/Resampler.h"
#include "shared/Handle.h"

/// One device that a recording hears. It is recorded at the device's own rate and in its own channels,
/// and resampled to the recording's mono: a stream at another rate would make a device that stands idle
/// change its rate, and what it then delivers first is old sound that looks new.
///
/// Everything runs on libpulse's thread, or under its loop's lock.
class CPulseInput {
public:
    struct Events {
        /// Sound at the recording's rate, as it comes in.
        std::function<void(std::span<const std::int16_t>)> heard;
        /// The device answers, from nothing: what comes next follows on from no earlier sound.
        std::function<void()> started;
        /// It could not be had, or has gone. It may be asked for again.
        std::function<void()> down;
    };

    /// An empty name is the default source.
    CPulseInput(std::string device, int sampleRate, Events events);

    void Open(pa_context* context);
    /// Lets the stream go; it is down.
    void Close();

    bool Down() const { return m_state == State::Down; }
    /// It delivered once, and does not now.
    bool Lost() const { return m_everUp && m_state != State::Up; }

private:
    enum class State { Down, Opening, Up };

    void Connect(pa_context* context, const pa_sample_spec& device, const pa_channel_map& channels);
    void OnState();
    void Read();
    void GoDown();

    std::string m_device;
    int m_sampleRate;
    Events m_events;
    State m_state = State::Down;
    bool m_everUp = false;
    Handle<pa_stream, pa_stream_unref> m_stream;
    std::optional<CResampler> m_resampler;
    std::vector<std::int16_t> m_hole;
};
