#include "platform/pulse/PulseSound.h"

#include "platform/pulse/PulseStream.h"

namespace {

constexpr char kSection[] = "mixer";
constexpr char kStereoMixKey[] = "mix";
constexpr char kMutedKey[] = "mute";

}  // namespace

CPulseSound::CPulseSound(CProfile profile)
    : m_profile(std::move(profile)),
      m_stereoMix(m_profile.GetProfileInt(kSection, kStereoMixKey, 0) == 1),
      m_microphoneMuted(m_profile.GetProfileInt(kSection, kMutedKey, 0) == 1) {}

std::unique_ptr<CSoundStream> CPulseSound::Record(int sampleRate, Receiver receiver) {
    std::vector<CPulseInput::Device> devices;
    if (m_stereoMix) devices.push_back(CPulseInput::Device::DefaultSinkMonitor);
    if (!m_stereoMix || !m_microphoneMuted) devices.push_back(CPulseInput::Device::DefaultSource);
    auto stream = std::make_unique<CPulseStream>(devices, sampleRate, std::move(receiver));
    return stream->Connect() ? std::move(stream) : nullptr;
}

bool CPulseSound::SelectRecordingSource(RecordingSource which, bool select) {
    const bool stereoMix = which == RecordingSource::StereoMix;
    if (select) {
        m_stereoMix = stereoMix;
        m_profile.WriteProfileInt(kSection, kStereoMixKey, stereoMix);
    }
    return m_stereoMix == stereoMix;
}

bool CPulseSound::MicrophoneMute(bool& muted, bool set) {
    if (!set) {
        muted = m_microphoneMuted;
        return true;
    }
    std::swap(muted, m_microphoneMuted);
    return m_profile.WriteProfileInt(kSection, kMutedKey, m_microphoneMuted);
}
