#include "platform/pulse/PulseStream.h"

#include <pulse/rtclock.h>

#include <algorithm>

#include "shared/Rescale.h"

namespace {

// Soon enough that little of a lesson passes in silence once the server is back, seldom enough to cost
// nothing while it is away.
constexpr pa_usec_t kRetryMicroseconds = 250'000;
constexpr std::int64_t kMicrosecondsPerSecond = 1'000'000;

}  // namespace

CPulseStream::CPulseStream(const std::vector<CPulseInput::Device>& devices, int sampleRate,
                           CSoundSystem::Receiver receiver)
    : m_receiver(std::move(receiver)),
      m_sampleRate(sampleRate),
      m_startedAt(pa_rtclock_now()),
      m_afresh(devices.size(), true),
      m_loop(pa_threaded_mainloop_new()) {
    for (std::size_t i = 0; i < devices.size(); ++i) {
        m_inputs.push_back(std::make_unique<CPulseInput>(
            devices[i], sampleRate,
            CPulseInput::Events{.heard =
                                    [this, i](std::span<const std::int16_t> samples, pa_usec_t lead) {
                                        m_receiver({.input = i,
                                                    .samples = samples,
                                                    .arrivedAt = ArrivedAt(lead),
                                                    .afresh = m_afresh[i]});
                                        m_afresh[i] = false;
                                    },
                                .started = [this, i] { m_afresh[i] = true; },
                                .down = [this] { RetryLater(); }}));
    }
}

CPulseStream::~CPulseStream() {
    if (!m_loop) return;
    pa_threaded_mainloop_stop(m_loop.get());
    if (m_retry) pa_threaded_mainloop_get_api(m_loop.get())->time_free(m_retry);
    for (const auto& input : m_inputs) input->Close();
    if (m_context) pa_context_disconnect(m_context.get());
}

// Stamped once, as the piece comes in, in whole samples that have passed: the unit of every stream. A
// monitor's piece is stamped when its sink will have played it out, which is when its last sample is heard.
std::int64_t CPulseStream::ArrivedAt(pa_usec_t lead) const {
    const auto since = static_cast<std::int64_t>(pa_rtclock_now() + lead - m_startedAt);
    return Rescale(since, m_sampleRate, kMicrosecondsPerSecond, Rounding::Down);
}

bool CPulseStream::Connect() {
    if (!m_loop) return false;
    m_context.reset(pa_context_new(pa_threaded_mainloop_get_api(m_loop.get()), nullptr));
    if (!m_context) return false;
    pa_context_set_state_callback(
        m_context.get(), [](pa_context*, void* self) { static_cast<CPulseStream*>(self)->OnContextState(); },
        this);
    return pa_context_connect(m_context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 &&
           pa_threaded_mainloop_start(m_loop.get()) >= 0;
}

bool CPulseStream::Lost() const {
    pa_threaded_mainloop_lock(m_loop.get());
    const bool lost = std::ranges::any_of(m_inputs, &CPulseInput::Lost);
    pa_threaded_mainloop_unlock(m_loop.get());
    return lost;
}

void CPulseStream::OnContextState() {
    const pa_context_state_t state = pa_context_get_state(m_context.get());
    if (state == PA_CONTEXT_READY) {
        // A change of the default sink is followed by the monitor that records what the computer plays, and
        // a change of a sink or source by a monitor that hears it, whose lead its blocks decide.
        pa_context_set_subscribe_callback(
            m_context.get(),
            [](pa_context*, pa_subscription_event_type_t event, std::uint32_t index, void* self) {
                static_cast<CPulseStream*>(self)->OnServerEvent(event, index);
            },
            this);
        const auto mask = static_cast<pa_subscription_mask_t>(
            PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SOURCE);
        pa_operation* subscribing = pa_context_subscribe(m_context.get(), mask, nullptr, nullptr);
        if (subscribing) pa_operation_unref(subscribing);
        return OpenInputs();
    }
    if (PA_CONTEXT_IS_GOOD(state)) return;
    for (const auto& input : m_inputs) input->Close();
    RetryLater();
}

void CPulseStream::OnServerEvent(pa_subscription_event_type_t event, std::uint32_t index) {
    const bool server = (event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) == PA_SUBSCRIPTION_EVENT_SERVER;
    for (const auto& input : m_inputs) {
        if (server)
            input->FollowDefaults(m_context.get());
        else
            input->FollowDevice(m_context.get(), event, index);
    }
}

void CPulseStream::OpenInputs() {
    for (const auto& input : m_inputs) {
        if (input->Down()) input->Open(m_context.get());
    }
}

void CPulseStream::RetryLater() {
    if (m_retry) return;
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(m_loop.get());
    timeval when{};
    pa_timeval_add(pa_gettimeofday(&when), kRetryMicroseconds);
    m_retry = api->time_new(
        api, &when,
        [](pa_mainloop_api* api, pa_time_event* event, const timeval*, void* data) {
            auto& self = *static_cast<CPulseStream*>(data);
            api->time_free(event);
            self.m_retry = nullptr;
            self.Retry();
        },
        this);
}

void CPulseStream::Retry() {
    const pa_context_state_t state = pa_context_get_state(m_context.get());
    if (state == PA_CONTEXT_READY) return OpenInputs();
    if (PA_CONTEXT_IS_GOOD(state)) return;  // Still on its way.
    // A context that has failed stays failed: the server is asked for with a new one.
    pa_context_set_state_callback(m_context.get(), nullptr, nullptr);
    m_context.reset(pa_context_new(pa_threaded_mainloop_get_api(m_loop.get()), nullptr));
    if (!m_context) return RetryLater();
    pa_context_set_state_callback(
        m_context.get(), [](pa_context*, void* self) { static_cast<CPulseStream*>(self)->OnContextState(); },
        this);
    if (pa_context_connect(m_context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) RetryLater();
}
