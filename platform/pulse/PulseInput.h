#pragma once

#include <pulse/pulseaudio.h>

#include <functional>
#include <optional>
#include <string>

#include "platform/pulse/MonitoredSink.h"
#include "platform/pulse/Resampler.h"
#include "shared/Handle.h"

/// One device that a recording hears. It is recorded at the device's own rate and in its own channels,
/// and resampled to the recording's mono: a stream at another rate would make a device that stands idle
/// change its rate, and what it then delivers first is old sound that looks new.
///
/// Everything runs on libpulse's thread, or under its loop's lock.
class CPulseInput {
public:
    enum class Device {
        /// The server moves the stream when the user chooses another.
        DefaultSource,
        /// What the computer plays: the monitor of the default sink, found by name, as a server may take
        /// a name for it to mean something else. The stream is opened anew when the default sink changes.
        DefaultSinkMonitor,
    };

    struct Events {
        /// Sound at the recording's rate, as it comes in, and how long after that its last sample is
        /// heard: 0 but for a monitor.
        std::function<void(std::span<const std::int16_t>, pa_usec_t lead)> heard;
        /// The device answers, from nothing: what comes next follows on from no earlier sound.
        std::function<void()> started;
        /// It could not be had, or has gone. It may be asked for again.
        std::function<void()> down;
    };

    CPulseInput(Device device, int sampleRate, Events events);

    void Open(pa_context* context);
    /// Lets the stream go; it is down.
    void Close();
    /// The server's defaults may have changed: a monitor that is not the default sink's opens anew.
    void FollowDefaults(pa_context* context);
    /// A sink or source of the server changed, which may be the one that a monitor hears.
    void FollowDevice(pa_context* context, pa_subscription_event_type_t event, std::uint32_t index);

    bool Down() const { return m_state == State::Down; }
    /// It delivered once, and does not now.
    bool Lost() const { return m_everUp && m_state != State::Up; }

private:
    enum class State { Down, Opening, Up };
    /// The step of opening that waits for the server. An answer in several calls is taken once.
    enum class Asking { Nothing, Server, Sink, Source };

    void Ask(Asking what, pa_operation* asking);
    void Answered(bool found);
    void OpenSource(pa_context* context, const char* name);
    void OpenMonitorOf(pa_context* context, const char* sink);
    void Connect(pa_context* context, const pa_source_info& source);
    void OnState();
    void OnMoved();
    void Read();
    void GoDown();

    Device m_device;
    int m_sampleRate;
    Events m_events;
    State m_state = State::Down;
    bool m_everUp = false;
    /// The default sink whose monitor is opened, while it is.
    std::string m_sink;
    Asking m_asking = Asking::Nothing;
    /// What has been asked of the server and not answered yet; cancelled, it is never answered.
    Handle<pa_operation, pa_operation_unref> m_question;
    Handle<pa_stream, pa_stream_unref> m_stream;
    std::optional<CResampler> m_resampler;
    /// Whether the device that the stream records is a monitor, and how far it leads.
    CMonitoredSink m_monitored;
    std::vector<std::int16_t> m_hole;
};
