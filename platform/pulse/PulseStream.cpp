#include "platform/pulse/PulseStream.h"

#include <algorithm>

namespace {

// Short enough to cut a pause cleanly and to keep the pace of a SWF's frames; longer saves wake-ups.
constexpr pa_usec_t kPieceMicroseconds = 40'000;
constexpr std::uint32_t kServerDecides = UINT32_MAX;

}  // namespace

CPulseStream::CPulseStream(std::vector<std::string> devices, int sampleRate, CSoundSystem::Receiver receiver)
    : m_devices(std::move(devices)),
      m_format{.format = PA_SAMPLE_S16NE, .rate = static_cast<std::uint32_t>(sampleRate), .channels = 1},
      m_receiver(std::move(receiver)),
      m_sum(m_devices.size(), sampleRate / 4),
      m_loop(pa_threaded_mainloop_new()) {}

CPulseStream::~CPulseStream() {
    if (!m_context) return;
    pa_threaded_mainloop_stop(m_loop.get());
    pa_context_disconnect(m_context.get());
}

bool CPulseStream::Connect() {
    if (m_loop) m_context.reset(pa_context_new(pa_threaded_mainloop_get_api(m_loop.get()), nullptr));
    if (!m_context) return false;
    const auto onState = [](pa_context* context, void* self) {
        if (pa_context_get_state(context) == PA_CONTEXT_READY)
            static_cast<CPulseStream*>(self)->OpenDevices();
    };
    pa_context_set_state_callback(m_context.get(), onState, this);
    return pa_context_connect(m_context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 &&
           pa_threaded_mainloop_start(m_loop.get()) >= 0;
}

void CPulseStream::OpenDevices() {
    const pa_buffer_attr buffering{
        .maxlength = kServerDecides,
        .fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(kPieceMicroseconds, &m_format))};
    const auto onData = [](pa_stream* stream, std::size_t, void* self) {
        static_cast<CPulseStream*>(self)->Read(stream);
    };
    for (const std::string& device : m_devices) {
        pa_stream* stream =
            m_streams.emplace_back(pa_stream_new(m_context.get(), "Recording", &m_format, nullptr)).get();
        if (!stream) continue;
        pa_stream_set_read_callback(stream, onData, this);
        pa_stream_connect_record(stream, device.empty() ? nullptr : device.c_str(), &buffering,
                                 PA_STREAM_ADJUST_LATENCY);
    }
}

void CPulseStream::Read(pa_stream* stream) {
    const auto input = std::ranges::find_if(m_streams, [=](const auto& own) { return own.get() == stream; }) -
                       m_streams.begin();
    const void* data = nullptr;
    std::size_t bytes = 0;
    while (pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
        const std::size_t count = bytes / sizeof(std::int16_t);
        // No data marks a hole in the stream, which must still take its time.
        const std::vector<std::int16_t> hole(data ? 0 : count);
        m_receiver(m_sum.Add(input, {data ? static_cast<const std::int16_t*>(data) : hole.data(), count}));
        pa_stream_drop(stream);
    }
}
