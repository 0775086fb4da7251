#pragma once

#include <lame/lame.h>

#include "recorder/engine/sound/SoundFormat.h"
#include "shared/Handle.h"

/// Codes consecutive buffers of mono sound into one constant-rate MP3 stream.
class CMp3Encoder {
public:
    /// With `flush`, the output of every buffer ends on a frame boundary.
    void SetParams(const SoundFormat& format, bool flush);
    [[nodiscard]] bool Setup();
    /// How many samples a player puts before the first one coded: LAME's look-ahead and the decoder's
    /// filter bank.
    int DelaySamples() const;
    /// Appends nothing when LAME fails or holds the sound back.
    void Encode(std::span<const std::int16_t> pcm, Bytes& out);
    /// Appends what LAME still holds, as the stream's last frames.
    void Finish(Bytes& out);

private:
    SoundFormat m_format;
    bool m_flush = false;
    Handle<lame_global_flags, lame_close> m_lame;
};
