#include "platform/libav/WmaEncoder.h"

#include "shared/Arithmetic.h"
#include "shared/ByteReader.h"
#include "shared/Rescale.h"

namespace {

constexpr int kLowestBitRate = 24'000;
constexpr std::size_t kBytesPerSample = 2;
constexpr float kFullScale = 32'768;

}  // namespace

std::optional<WmStreamConfig> CWmaEncoder::Open(const WmStreamConfig& request) {
    WmAudioFormat format = *request.Audio();
    AVCodecContext* codec = m_encoder.Create(AV_CODEC_ID_WMAV2);
    if (!codec || !m_frame) return std::nullopt;
    m_frame->format = codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m_frame->sample_rate = codec->sample_rate = format.sampleRate;
    m_frame->ch_layout = codec->ch_layout = AV_CHANNEL_LAYOUT_MONO;
    codec->bit_rate = std::max(format.BitRate(), kLowestBitRate);
    if (!m_encoder.Open()) return std::nullopt;
    m_frame->nb_samples = codec->frame_size;
    if (av_frame_get_buffer(m_frame.get(), 0) < 0) return std::nullopt;
    // Frames overlap by half: a frame's coded block decodes to the sound of the frame before it. The
    // coder says so, or a frame's length is what it holds back.
    m_delay = DurationOf((codec->initial_padding > 0 ? codec->initial_padding : codec->frame_size) *
                         kBytesPerSample);
    m_streamNumber = request.number;

    format.byteRate = static_cast<int>(codec->bit_rate / 8);
    format.blockAlign = codec->block_align;
    format.codecData = CodecDataOf(*codec);
    WmStreamConfig stream = request;
    stream.bitRate = format.BitRate();
    stream.format = std::move(format);
    return stream;
}

void CWmaEncoder::Append(WmTime time, ByteView pcm) {
    CByteWriter(m_pcm).Append(pcm);
    m_endTime = time + DurationOf(pcm.size());
}

void CWmaEncoder::AppendTail() {
    if (m_endTime == WmTime::zero()) return;
    // Frames overlap by half, so the last one is complete only once another has followed it.
    Append(m_endTime, Bytes(RoundUp(m_pcm.size(), FrameBytes()) - m_pcm.size() + FrameBytes()));
}

std::optional<WmSample> CWmaEncoder::Encode() {
    if (av_frame_make_writable(m_frame.get()) < 0) return std::nullopt;
    CByteReader in(m_pcm);
    for (float& sample : std::span(reinterpret_cast<float*>(m_frame->data[0]), m_frame->nb_samples))
        sample = static_cast<std::int16_t>(in.U16Le()) / kFullScale;
    // A player brings each block at the time of the sound that it decodes to, so the first comes before
    // the sound begins.
    const WmTime time = m_endTime - DurationOf(m_pcm.size()) - m_delay;
    m_pcm.erase(m_pcm.begin(), m_pcm.begin() + static_cast<std::ptrdiff_t>(FrameBytes()));

    const AVPacket* packet = m_encoder.Encode(*m_frame);
    if (!packet) return std::nullopt;
    return WmSample{.streamNumber = m_streamNumber, .time = time, .data = DataOf(*packet)};
}

std::size_t CWmaEncoder::FrameBytes() const {
    return m_frame->nb_samples * kBytesPerSample;
}

WmTime CWmaEncoder::DurationOf(std::size_t bytes) const {
    const auto samples = static_cast<std::int64_t>(bytes / kBytesPerSample);
    return WmTime(Rescale(samples, WmTime::period::den, m_frame->sample_rate, Rounding::Down));
}
