#pragma once

#include <optional>

#include "platform/libav/AvEncoder.h"
#include "platform/wm/Formats.h"

/// Codes 16-bit mono sound as Windows Media Audio, at no less than the lowest rate libavcodec allows.
class CWmaEncoder {
public:
    /// The stream as it will really be coded.
    std::optional<WmStreamConfig> Open(const WmStreamConfig& request);

    /// `time` is that of the first sample.
    void Append(WmTime time, ByteView pcm);
    /// Appends the silence that pushes the last of the sound through the codec.
    void AppendTail();

    bool HasFrame() const { return m_pcm.size() >= FrameBytes(); }
    /// The block's time is that of the sound it decodes to, which begins a frame before its input, so the
    /// first block's is less than the sound's first.
    std::optional<WmSample> Encode();

private:
    std::size_t FrameBytes() const;
    WmTime DurationOf(std::size_t bytes) const;

    CAvEncoder m_encoder;
    AvFrame m_frame{av_frame_alloc()};
    int m_streamNumber = 0;
    /// How much later than its input a block's sound comes out of a decoder.
    WmTime m_delay{};
    /// What has not been coded yet, and the time at its end.
    Bytes m_pcm;
    WmTime m_endTime{};
};
