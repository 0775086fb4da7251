#pragma once

#include "platform/libav/Libav.h"

/// One of libavcodec's encoders, of the kind that answers each frame with one packet at once.
class CAvEncoder {
public:
    /// Null when the library was built without that encoder. The caller fills the settings in.
    AVCodecContext* Create(AVCodecID codec);
    [[nodiscard]] bool Open();

    /// Null on failure. The packet is good until the next call.
    const AVPacket* Encode(const AVFrame& frame);

private:
    AvHandle<AVCodecContext, avcodec_free_context> m_context;
    AvPacket m_packet{av_packet_alloc()};
};
