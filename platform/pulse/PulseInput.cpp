#include "platform/pulse/PulseInput.h"

namespace {

// Short enough to cut a pause cleanly and to keep the pace of a SWF's frames; longer saves wake-ups.
constexpr pa_usec_t kPieceMicroseconds = 40'000;
constexpr std::uint32_t kServerDecides = UINT32_MAX;

}  // namespace

CPulseInput::CPulseInput(Device device, int sampleRate, Events events)
    : m_device(device),
      m_sampleRate(sampleRate),
      m_events(std::move(events)),
      m_monitored(kPieceMicroseconds) {}

void CPulseInput::Open(pa_context* context) {
    Close();
    m_state = State::Opening;
    if (m_device == Device::DefaultSource) return OpenSource(context, "@DEFAULT_SOURCE@");
    const auto onServer = [](pa_context* context, const pa_server_info* info, void* self) {
        auto& input = *static_cast<CPulseInput*>(self);
        if (input.m_asking != Asking::Server) return;
        if (!info || !info->default_sink_name) return input.Answered(false);
        input.OpenMonitorOf(context, info->default_sink_name);
    };
    Ask(Asking::Server, pa_context_get_server_info(context, onServer, this));
}

void CPulseInput::OpenMonitorOf(pa_context* context, const char* sink) {
    m_sink = sink;
    // Called for the sink, then once more at the end of the answer.
    const auto onSink = [](pa_context* context, const pa_sink_info* info, int last, void* self) {
        auto& input = *static_cast<CPulseInput*>(self);
        if (input.m_asking != Asking::Sink) return;
        if (info) return input.OpenSource(context, info->monitor_source_name);
        if (last != 0) input.Answered(false);
    };
    Ask(Asking::Sink, pa_context_get_sink_info_by_name(context, sink, onSink, this));
}

void CPulseInput::OpenSource(pa_context* context, const char* name) {
    const auto onSource = [](pa_context* context, const pa_source_info* info, int last, void* self) {
        auto& input = *static_cast<CPulseInput*>(self);
        if (input.m_asking != Asking::Source) return;
        if (info) {
            input.Answered(true);
            input.Connect(context, *info);
        } else if (last != 0) {
            input.Answered(false);
        }
    };
    Ask(Asking::Source, pa_context_get_source_info_by_name(context, name, onSource, this));
}

void CPulseInput::Ask(Asking what, pa_operation* asking) {
    m_question.reset(asking);
    m_asking = asking ? what : Asking::Nothing;
    if (!asking) GoDown();
}

void CPulseInput::Answered(bool found) {
    m_question.reset();
    m_asking = Asking::Nothing;
    if (!found) GoDown();
}

void CPulseInput::FollowDefaults(pa_context* context) {
    if (m_device != Device::DefaultSinkMonitor || m_state == State::Down) return;
    const auto onServer = [](pa_context* context, const pa_server_info* info, void* self) {
        auto& input = *static_cast<CPulseInput*>(self);
        if (input.m_state == State::Down || !info || !info->default_sink_name) return;
        if (input.m_sink != info->default_sink_name) input.Open(context);
    };
    pa_operation* asking = pa_context_get_server_info(context, onServer, this);
    if (asking) pa_operation_unref(asking);
}

void CPulseInput::FollowDevice(pa_context* context, pa_subscription_event_type_t event, std::uint32_t index) {
    if (m_state == State::Up) m_monitored.Follow(context, event, index);
}

void CPulseInput::Close() {
    if (m_question) pa_operation_cancel(m_question.get());
    m_monitored.Forget();
    m_question.reset();
    m_asking = Asking::Nothing;
    if (m_stream) {
        pa_stream_set_state_callback(m_stream.get(), nullptr, nullptr);
        pa_stream_set_read_callback(m_stream.get(), nullptr, nullptr);
        pa_stream_set_moved_callback(m_stream.get(), nullptr, nullptr);
        pa_stream_disconnect(m_stream.get());
        m_stream.reset();
    }
    m_sink.clear();
    m_state = State::Down;
}

void CPulseInput::Connect(pa_context* context, const pa_source_info& source) {
    // In the device's own channels: a server mixes them down by rules of its own, some louder than the
    // device heard it.
    const pa_sample_spec format{
        .format = PA_SAMPLE_S16NE, .rate = source.sample_spec.rate, .channels = source.sample_spec.channels};
    m_stream.reset(pa_stream_new(context, "Recording", &format, &source.channel_map));
    if (!m_stream) return GoDown();
    pa_stream_set_state_callback(
        m_stream.get(), [](pa_stream*, void* self) { static_cast<CPulseInput*>(self)->OnState(); }, this);
    pa_stream_set_read_callback(
        m_stream.get(), [](pa_stream*, std::size_t, void* self) { static_cast<CPulseInput*>(self)->Read(); },
        this);
    pa_stream_set_moved_callback(
        m_stream.get(), [](pa_stream*, void* self) { static_cast<CPulseInput*>(self)->OnMoved(); }, this);
    const pa_buffer_attr buffering{
        .maxlength = kServerDecides,
        .fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(kPieceMicroseconds, &format))};
    // Taking the device's rate and channels even if they have changed since we asked, so that it never
    // changes for us.
    const bool monitor = m_device == Device::DefaultSinkMonitor;
    // A monitor whose sink goes is not moved to the server's default source, which is the microphone:
    // it goes down and is found again.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_FIX_RATE |
                                                      PA_STREAM_FIX_CHANNELS |
                                                      (monitor ? PA_STREAM_DONT_MOVE : PA_STREAM_NOFLAGS));
    // No name for the default source, so that the stream follows when the user changes it.
    if (pa_stream_connect_record(m_stream.get(), monitor ? source.name : nullptr, &buffering, flags) < 0)
        GoDown();
}

void CPulseInput::OnState() {
    switch (pa_stream_get_state(m_stream.get())) {
    case PA_STREAM_READY:
        if (m_state == State::Up) return;  // Moved to another device.
        m_resampler.reset();
        if (const pa_sample_spec* taken = pa_stream_get_sample_spec(m_stream.get()))
            m_resampler.emplace(taken->channels, static_cast<int>(taken->rate), m_sampleRate);
        if (!m_resampler || !m_resampler->Ok()) return GoDown();
        m_state = State::Up;
        m_everUp = true;
        // Asked now that our stream has set the sink's blocks to our pieces.
        m_monitored.Read(pa_stream_get_context(m_stream.get()), pa_stream_get_device_index(m_stream.get()));
        m_events.started();
        return;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        return GoDown();
    default:
        return;
    }
}

// The default source that the user chose in its place may be a monitor, or no longer one.
void CPulseInput::OnMoved() {
    if (m_state == State::Up)
        m_monitored.Read(pa_stream_get_context(m_stream.get()), pa_stream_get_device_index(m_stream.get()));
}

void CPulseInput::GoDown() {
    if (m_state == State::Down) return;
    // The stream is let go later, not inside its own call.
    m_state = State::Down;
    m_events.down();
}

void CPulseInput::Read() {
    if (!m_resampler) return;
    CResampler& resampler = *m_resampler;
    const void* data = nullptr;
    std::size_t bytes = 0;
    while (m_state == State::Up && pa_stream_peek(m_stream.get(), &data, &bytes) == 0 && bytes > 0) {
        const std::size_t count = bytes / sizeof(std::int16_t);
        // No data marks a hole in the stream, which must still take its time.
        if (!data) m_hole.assign(count, 0);
        const std::span<const std::int16_t> piece(
            data ? static_cast<const std::int16_t*>(data) : m_hole.data(), count);
        const std::span<const std::int16_t> heard = resampler.Convert(piece);
        if (!heard.empty()) m_events.heard(heard, m_monitored.Lead());
        pa_stream_drop(m_stream.get());
    }
}
