#pragma once

#include "recorder/engine/codec/H264Encoder.h"
#include "recorder/engine/codec/JpegBlockCoder.h"

/// The picture that the macroblocks of playing video are gathered in, and its H.264 encoder. The picture
/// keeps its content between frames, so that whatever no longer changes costs next to nothing.
class CVideoRegion {
public:
    using Mcu = CJpegBlockCoder::McuBlocks;

    CVideoRegion(int width, int height);

    /// Before anything is put. Most lessons show no video, so x264 is only started here; false when it fails.
    [[nodiscard]] bool OpenVideoEncoder();
    /// At a key frame.
    void ClearYuvBuffer();

    void PutYuvMacroblock(const Mcu& mcu, Point corner, bool aboveIsVideo);
    /// Of a macroblock that is no video but lies to the right of one that is.
    void PutYuvBlock(const Mcu& mcu, Point corner);

    /// Appends the coded picture, in at most `room` bytes, when macroblocks were put since the last time.
    void FlushVideoRegion(std::size_t room, Bytes& out);

private:
    template <int kLumaColumns, int kChromaColumns>
    void PutColumns(const Mcu& mcu, Point corner);
    void RepeatTopRowUpwards(Point corner);

    const int m_width;
    const int m_height;
    CI420Picture m_yuv;
    CH264Encoder m_h264{CH264Encoder::Mode::AnnexB};
    int m_nVideoMbs = 0;
};
