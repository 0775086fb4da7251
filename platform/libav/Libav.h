#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "shared/Bytes.h"
#include "shared/Handle.h"

using AvFrame = AvHandle<AVFrame, av_frame_free>;
using AvPacket = AvHandle<AVPacket, av_packet_free>;

inline ByteView DataOf(const AVPacket& packet) {
    return {packet.data, static_cast<std::size_t>(packet.size)};
}

/// Of an AVCodecContext or of AVCodecParameters.
inline Bytes CodecDataOf(const auto& codec) {
    return Bytes(codec.extradata, codec.extradata + codec.extradata_size);
}
