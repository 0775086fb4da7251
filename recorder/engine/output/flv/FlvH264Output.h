#pragma once

#include "recorder/engine/codec/H264Encoder.h"
#include "recorder/engine/output/AacSplitter.h"
#include "recorder/engine/output/DirtyBoxes.h"
#include "recorder/engine/output/flv/FlvFile.h"

/// FLV with H.264 video and AAC sound.
class CFlvH264Output final : public COutput {
public:
    OpenResult Open(const OutputSetup& setup) override;
    WriteResult WriteFrame(const FrameTick& tick) override { return WriteFlvFrame(tick); }
    WriteResult WriteSound(const SoundBlock& sound) override;
    WriteResult Close(std::uint32_t framesWritten) override;

private:
    WriteResult WriteFlvFrame(const FrameTick& tick);

    int m_nFps = 0;
    CFlvFile m_file;

    // The capture thread's.
    CCursorCapture* m_cursor = nullptr;
    CDirtyBoxes m_dirty;
    CH264Encoder m_h264;
    Bytes m_videoTag;

    // The UI thread's.
    CAacSplitter m_aac;
    Bytes m_soundTags;
};
