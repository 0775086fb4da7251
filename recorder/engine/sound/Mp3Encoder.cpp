#include "recorder/engine/sound/Mp3Encoder.h"

void CMp3Encoder::SetParams(const SoundFormat& format, bool flush) {
    m_format = format;
    m_flush = flush;
}

bool CMp3Encoder::Setup() {
    m_lame.reset(lame_init());
    lame_global_flags* lame = m_lame.get();
    return lame && lame_set_in_samplerate(lame, m_format.sampleRate) == 0 &&
           lame_set_out_samplerate(lame, m_format.sampleRate) == 0 && lame_set_num_channels(lame, 1) == 0 &&
           lame_set_mode(lame, MONO) == 0 && lame_set_VBR(lame, vbr_off) == 0 &&
           lame_set_brate(lame, m_format.KilobitsPerSecond()) == 0 && lame_set_copyright(lame, 1) == 0 &&
           lame_set_original(lame, 1) == 0 && lame_set_extension(lame, 1) == 0 &&
           lame_set_error_protection(lame, 1) == 0 && lame_set_bWriteVbrTag(lame, 0) == 0 &&
           lame_init_params(lame) == 0;
}

int CMp3Encoder::DelaySamples() const {
    // Every layer III decoder's synthesis filter bank lags its input by this much.
    constexpr int kDecoderDelay = 529;
    return m_lame ? lame_get_encoder_delay(m_lame.get()) + kDecoderDelay : 0;
}

void CMp3Encoder::Encode(std::span<const std::int16_t> pcm, Bytes& out) {
    // LAME's own bounds: a quarter more bytes than samples, and this much for what it held back.
    constexpr int kHeldBackBytes = 7200;
    const int samples = static_cast<int>(pcm.size());
    const int room = samples + samples / 4 + 2 * kHeldBackBytes;
    const std::size_t start = out.size();
    out.resize(start + room);

    int length =
        std::max(lame_encode_buffer(m_lame.get(), pcm.data(), pcm.data(), samples, &out[start], room), 0);
    if (m_flush)
        length += std::max(lame_encode_flush_nogap(m_lame.get(), &out[start + length], room - length), 0);
    out.resize(start + length);
}

void CMp3Encoder::Finish(Bytes& out) {
    // LAME's bound for what a flush may give.
    constexpr int kFlushBytes = 7200;
    if (!m_lame || m_flush) return;
    const std::size_t start = out.size();
    out.resize(start + kFlushBytes);
    const int length = std::max(lame_encode_flush(m_lame.get(), &out[start], kFlushBytes), 0);
    out.resize(start + length);
}
