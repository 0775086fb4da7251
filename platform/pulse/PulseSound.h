#pragma once

#include "platform/Sound.h"
#include "shared/Profile.h"

/// The microphone is the default source and the stereo mix the default sink's monitor. The sound server
/// has no recording mixer, so the choice between them is kept in the profile.
class CPulseSound final : public CSoundSystem {
public:
    explicit CPulseSound(CProfile profile);

    std::unique_ptr<CSoundStream> Record(int sampleRate, Receiver receiver) override;
    bool SelectRecordingSource(RecordingSource which, bool select) override;
    bool MicrophoneMute(bool& muted, bool set) override;

private:
    CProfile m_profile;
    bool m_stereoMix;
    bool m_microphoneMuted;
};
