#pragma once

#include <pulse/pulseaudio.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Sound.h"
#include "platform/pulse/PulseInput.h"
#include "shared/Handle.h"

/// Records some devices, and hands on each one's pieces apart, stamped as they come in. It never waits
/// for the server: everything after Connect() happens on libpulse's thread, and a server that does not
/// answer only means no sound. A server or device that goes away is asked for again until it comes back;
/// its first piece then says so, and the recorder lays the time it was away as silence.
class CPulseStream final : public CSoundStream {
public:
    CPulseStream(const std::vector<CPulseInput::Device>& devices, int sampleRate,
                 CSoundSystem::Receiver receiver);
    ~CPulseStream() override;

    [[nodiscard]] bool Connect();
    bool Lost() const override;

private:
    /// Now and `lead` more, as a count of samples since the stream was made.
    std::int64_t ArrivedAt(pa_usec_t lead) const;
    void OnContextState();
    void OnServerEvent(pa_subscription_event_type_t event, std::uint32_t index);
    void OpenInputs();
    void RetryLater();
    /// Asks for the server or the devices again.
    void Retry();

    CSoundSystem::Receiver m_receiver;
    int m_sampleRate;
    /// On the steady clock that the recording's clock keeps too.
    pa_usec_t m_startedAt;
    /// For each input, whether it has started anew since its last piece.
    std::vector<bool> m_afresh;

    Handle<pa_threaded_mainloop, pa_threaded_mainloop_free> m_loop;
    Handle<pa_context, pa_context_unref> m_context;
    std::vector<std::unique_ptr<CPulseInput>> m_inputs;
    pa_time_event* m_retry = nullptr;
};
