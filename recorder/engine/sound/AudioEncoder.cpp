#include "recorder/engine/sound/AudioEncoder.h"

bool CAudioEncoder::Open(const SoundFormat& format, bool flush) {
    constexpr int kChannels = 1, kBandwidthLimitKhz = 20, kPreset = 2;
    Close();
    if (format.sampleRate >= kAacSampleRate) {
        m_aac.reset(aac_enc_open(format.sampleRate, format.KilobitsPerSecond(), kChannels, kBandwidthLimitKhz,
                                 kPreset));
        if (m_aac) return true;
    }
    m_mp3.SetParams(format, flush);
    return m_mp3.Setup();
}

void CAudioEncoder::Encode(std::span<const std::int16_t> pcm, Bytes& out) {
    if (!m_aac) return m_mp3.Encode(pcm, out);
    for (; pcm.size() >= kAacFrameSamples; pcm = pcm.subspan(kAacFrameSamples)) {
        const ByteView frame = aac_enc_encode(m_aac.get(), pcm.first(kAacFrameSamples));
        if (!frame.empty()) CByteWriter(out).U16Le(frame.size()).Append(frame);
    }
}
