#pragma once

#include <pulse/pulseaudio.h>

#include <memory>
#include <string>

#include "platform/Sound.h"
#include "platform/pulse/PulseInput.h"
#include "platform/pulse/SoundSum.h"
#include "shared/Handle.h"

/// Records the sum of some devices. It never waits for the server: everything after Connect() happens
/// on libpulse's thread, and a server that does not answer only means no sound. A server or device that
/// goes away is asked for again until it comes back, and the time it was away is silence.
class CPulseStream final : public CSoundStream {
public:
    CPulseStream(const std::vector<CPulseInput::Device>& devices, int sampleRate,
                 CSoundSystem::Receiver receiver);
    ~CPulseStream() override;

    [[nodiscard]] bool Connect();
    bool Lost() const override;

private:
    void OnContextState();
    void OnServerEvent(pa_subscription_event_type_t event);
    void OpenInputs();
    void RetryLater();
    /// Asks for the server or the devices again.
    void Retry();

    CSoundSystem::Receiver m_receiver;
    CSoundSum m_sum;

    Handle<pa_threaded_mainloop, pa_threaded_mainloop_free> m_loop;
    Handle<pa_context, pa_context_unref> m_context;
    std::vector<std::unique_ptr<CPulseInput>> m_inputs;
    pa_time_event* m_retry = nullptr;
};
