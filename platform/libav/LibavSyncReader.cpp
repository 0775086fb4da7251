#include "platform/libav/LibavSyncReader.h"

#include "platform/libav/asf/AsfHeader.h"

namespace {

constexpr int kIoBufferBytes = 32 * 1024;
// Streams are declared early; what makes a header long is its pictures.
constexpr int kHeaderPeekBytes = kIoBufferBytes / 2;

int ReadStream(void* stream, std::uint8_t* buffer, int size) {
    const std::size_t count = static_cast<CWmStream*>(stream)->Read(ByteSpan(buffer, size));
    return count > 0 ? static_cast<int>(count) : AVERROR_EOF;
}

std::int64_t SeekStream(void* opaque, std::int64_t offset, int whence) {
    using enum CWmStream::Origin;
    CWmStream& stream = *static_cast<CWmStream*>(opaque);
    if (whence == AVSEEK_SIZE) return stream.Size();
    const CWmStream::Origin origin = whence == SEEK_END ? End : whence == SEEK_CUR ? Current : Start;
    return stream.Seek(offset, origin).value_or(AVERROR(EIO));
}

/// The demuxer counts in milliseconds, which a file holds in 32 bits.
WmTime ToTime(std::int64_t milliseconds) {
    return std::chrono::milliseconds(std::clamp<std::int64_t>(milliseconds, 0, UINT32_MAX));
}

WmStreamConfig Describe(const AVStream& stream, ByteView header) {
    const AVCodecParameters& codec = *stream.codecpar;
    WmStreamConfig config = {.number = stream.id, .bitRate = av_clipl_int32(codec.bit_rate)};
    const bool isCoverArt = (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
    if (codec.codec_type == AVMEDIA_TYPE_VIDEO && !isCoverArt) {
        config.format = WmVideoFormat{.fourCc = codec.codec_tag,
                                      .width = codec.width,
                                      .height = codec.height,
                                      .bitCount = codec.bits_per_coded_sample,
                                      .bitRate = config.bitRate,
                                      .avgTimePerFrame = FindTimePerFrame(header, stream.id),
                                      .codecData = CodecDataOf(codec)};
    } else if (codec.codec_type == AVMEDIA_TYPE_AUDIO) {
        config.format = WmAudioFormat{.formatTag = static_cast<int>(codec.codec_tag),
                                      .channels = codec.ch_layout.nb_channels,
                                      .sampleRate = codec.sample_rate,
                                      .byteRate = config.bitRate / 8,
                                      .blockAlign = codec.block_align,
                                      .bitsPerSample = codec.bits_per_coded_sample,
                                      .codecData = CodecDataOf(codec)};
    }
    return config;
}

}  // namespace

bool CLibavSyncReader::OpenStream(CWmStream& stream) {
    if (!m_packet || !stream.Seek(0, CWmStream::Origin::Start) || !OpenIo(stream)) return false;
    // libavformat does not pass the declared frame rate on.
    const Bytes header = PeekHeader();
    if (!OpenDemuxer()) return false;
    for (const AVStream* found : Streams()) {
        m_profile.streams.push_back(Describe(*found, header));
        m_duration = std::max(m_duration, ToTime(found->duration));
    }
    return true;
}

void CLibavSyncReader::FreeIo(AVIOContext* io) {
    av_free(io->buffer);
    avio_context_free(&io);
}

bool CLibavSyncReader::OpenIo(CWmStream& stream) {
    Handle<std::uint8_t, av_free> buffer(static_cast<std::uint8_t*>(av_malloc(kIoBufferBytes)));
    if (!buffer) return false;
    m_io.reset(avio_alloc_context(buffer.get(), kIoBufferBytes, 0, &stream, ReadStream, nullptr, SeekStream));
    return m_io && buffer.release();
}

Bytes CLibavSyncReader::PeekHeader() {
    Bytes header(kHeaderPeekBytes);
    header.resize(std::max(avio_read(m_io.get(), header.data(), kHeaderPeekBytes), 0));
    avio_seek(m_io.get(), 0, SEEK_SET);
    return header;
}

bool CLibavSyncReader::OpenDemuxer() {
    // The bytes come from strangers, so they reach this one demuxer and no parser or decoder.
    const AVInputFormat* asf = av_find_input_format("asf");
    AVFormatContext* demuxer = asf ? avformat_alloc_context() : nullptr;
    if (!demuxer) return false;
    demuxer->pb = m_io.get();
    demuxer->flags |= AVFMT_FLAG_NOPARSE | AVFMT_FLAG_NOFILLIN;
    if (avformat_open_input(&demuxer, nullptr, asf, nullptr) < 0) return false;
    m_demuxer.reset(demuxer);
    return true;
}

void CLibavSyncReader::SetStreamSelected(int streamNumber, bool selected) {
    for (AVStream* stream : Streams()) {
        if (stream->id == streamNumber) stream->discard = selected ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    }
}

bool CLibavSyncReader::SetRange(WmTime start, WmTime length) {
    m_rangeEnd = length > WmTime::zero() ? start + length : WmTime::max();
    const auto target = std::chrono::floor<std::chrono::microseconds>(start);
    return av_seek_frame(m_demuxer.get(), -1, target.count(), AVSEEK_FLAG_BACKWARD) >= 0;
}

std::optional<WmSample> CLibavSyncReader::GetNextSample() {
    av_packet_unref(m_packet.get());
    if (av_read_frame(m_demuxer.get(), m_packet.get()) < 0) return std::nullopt;
    const WmSample sample = {.streamNumber = Streams()[m_packet->stream_index]->id,
                             .time = ToTime(m_packet->dts),
                             .cleanPoint = (m_packet->flags & AV_PKT_FLAG_KEY) != 0,
                             .data = DataOf(*m_packet)};
    return sample.time < m_rangeEnd ? std::optional(sample) : std::nullopt;
}
