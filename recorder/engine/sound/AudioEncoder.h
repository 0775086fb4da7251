#pragma once

#include "recorder/engine/sound/AacFrontEnd.h"
#include "recorder/engine/sound/Mp3Encoder.h"

/// Codes captured sound as AAC from 32000 Hz up, and as MP3 below.
class CAudioEncoder {
public:
    /// With `flush`, the MP3 of every buffer ends on a frame boundary.
    [[nodiscard]] bool Open(const SoundFormat& format, bool flush);
    /// Appends MP3 bytes, or ADTS frames that each follow their 16-bit little-endian length.
    /// For AAC the buffer holds a multiple of kAacFrameSamples.
    void Encode(std::span<const std::int16_t> pcm, Bytes& out);
    void Close() { m_aac.reset(); }
    /// What the coder still holds of MP3 that is not cut at every buffer. AAC keeps its last frames.
    void Finish(Bytes& out) {
        if (!m_aac) m_mp3.Finish(out);
    }
    /// How many samples of silence a player hears before the first one coded. AAC's frames take the time
    /// of the sound they decode to instead, as they are taken apart for the file.
    int DelaySamples() const { return m_aac ? 0 : m_mp3.DelaySamples(); }

private:
    Handle<aac_encoder_t, aac_enc_close> m_aac;
    CMp3Encoder m_mp3;
};
