/*
 * Decodes H.264 pictures with libavcodec and hands out their macroblocks by screen position.
 * Decode() opens the decoder when there is none and keeps a picture only if it has the expected
 * format and size. At() then points into that picture without copying.
 */
#include "codec/VideoReader.h"

#include "shared/Arithmetic.h"

namespace {

/// libavcodec widens rows by up to this much before it checks a picture's size against the limit.
constexpr int kRowPadding = 64;

}  // namespace

// H.264 codes whole macroblocks, so a height of 1080 becomes 1088.
CVideoReader::CVideoReader(int width, int height)
    : m_width(RoundUp(width, kzs2::kMacroblockSize)), m_height(RoundUp(height, kzs2::kMacroblockSize)) {}

bool CVideoReader::Open() {
    m_context.reset(avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_H264)));
    if (!m_context) return false;
    m_context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    m_context->err_recognition = AV_EF_EXPLODE;
    m_context->max_pixels = std::int64_t{m_width + kRowPadding} * m_height;
    // Silences this decoder alone; the log level belongs to the host.
    m_context->log_level_offset = AV_LOG_MAX_OFFSET;
    if (avcodec_open2(m_context.get(), nullptr, nullptr) < 0) m_context.reset();
    return m_context != nullptr;
}

bool CVideoReader::Decode(ByteView annexB) {
    // Cleared first, so that after any failure At() finds nothing.
    m_hasPicture = false;
    if (annexB.empty() || !m_packet || !m_picture || (!m_context && !Open())) return false;
    av_packet_unref(m_packet.get());
    // This also allocates the padding that libavcodec needs after the data.
    if (av_new_packet(m_packet.get(), static_cast<int>(annexB.size())) < 0) return false;
    std::ranges::copy(annexB, m_packet->data);

    // Each packet must yield its picture at once; a decoder that asks for more input counts as
    // failed.
    m_hasPicture = avcodec_send_packet(m_context.get(), m_packet.get()) == 0 &&
                   avcodec_receive_frame(m_context.get(), m_picture.get()) == 0 && PictureFits();
    return m_hasPicture;
}

bool CVideoReader::PictureFits() const {
    return m_picture->format == AV_PIX_FMT_YUV420P && m_picture->width == m_width &&
           m_picture->height == m_height && m_picture->decode_error_flags == 0;
}

std::optional<LossyMacroblock> CVideoReader::At(Point corner) const {
    if (!m_hasPicture) return std::nullopt;
    // The picture is upside down: at height 1088, the macroblock at y = 0 starts in row 1072.
    const int top = m_height - kzs2::kMacroblockSize - corner.y;
    const auto plane = [&](int index, int scale) {
        return m_picture->data[index] + top / scale * m_picture->linesize[index] + corner.x / scale;
    };
    return LossyMacroblock{plane(0, 1), plane(1, 2), plane(2, 2), m_picture->linesize[0],
                           m_picture->linesize[1]};
}
