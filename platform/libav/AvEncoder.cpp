#include "platform/libav/AvEncoder.h"

AVCodecContext* CAvEncoder::Create(AVCodecID codec) {
    const AVCodec* encoder = avcodec_find_encoder(codec);
    m_context.reset(encoder ? avcodec_alloc_context3(encoder) : nullptr);
    return m_context.get();
}

bool CAvEncoder::Open() {
    return m_packet && avcodec_open2(m_context.get(), nullptr, nullptr) == 0;
}

const AVPacket* CAvEncoder::Encode(const AVFrame& frame) {
    const bool coded = avcodec_send_frame(m_context.get(), &frame) == 0 &&
                       avcodec_receive_packet(m_context.get(), m_packet.get()) == 0;
    return coded ? m_packet.get() : nullptr;
}
