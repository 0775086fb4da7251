#pragma once

#include <optional>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "codec/LossyMacroblock.h"
#include "shared/Bytes.h"
#include "shared/Handle.h"
#include "shared/Rect.h"

/// Reads the H.264 pictures of a recording's video regions with libavcodec.
class CVideoReader {
public:
    /// The size of the frames.
    CVideoReader(int width, int height);

    /// Forgets everything. Merely flushed, libavcodec would keep some of what corrupt data told it.
    void Reset() { m_context.reset(); }
    /// At the start of a frame, which has no picture until one is decoded.
    void DropPicture() { m_hasPicture = false; }
    [[nodiscard]] bool Decode(ByteView annexB);
    /// The macroblock with that corner on the screen; nothing when the frame has no picture.
    std::optional<LossyMacroblock> At(Point corner) const;

private:
    bool Open();
    bool PictureFits() const;

    const int m_width;
    const int m_height;
    AvHandle<AVCodecContext, avcodec_free_context> m_context;
    AvHandle<AVPacket, av_packet_free> m_packet{av_packet_alloc()};
    AvHandle<AVFrame, av_frame_free> m_picture{av_frame_alloc()};
    bool m_hasPicture = false;
};
