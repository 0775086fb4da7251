#pragma once

#include <pulse/pulseaudio.h>

#include <string>

#include "platform/Sound.h"
#include "platform/pulse/SoundSum.h"
#include "shared/Handle.h"

/// Records the sum of some devices. It never waits for the server: everything after Connect() happens
/// on libpulse's thread, and a server that does not answer only means no sound.
class CPulseStream final : public CSoundStream {
public:
    /// An empty name is the default source.
    CPulseStream(std::vector<std::string> devices, int sampleRate, CSoundSystem::Receiver receiver);
    ~CPulseStream() override;

    [[nodiscard]] bool Connect();

private:
    void OpenDevices();
    void Read(pa_stream* stream);

    std::vector<std::string> m_devices;
    pa_sample_spec m_format;
    CSoundSystem::Receiver m_receiver;
    CSoundSum m_sum;

    Handle<pa_threaded_mainloop, pa_threaded_mainloop_free> m_loop;
    Handle<pa_context, pa_context_unref> m_context;
    std::vector<Handle<pa_stream, pa_stream_unref>> m_streams;
};
