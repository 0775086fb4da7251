#pragma once

#include "recorder/engine/codec/H264Encoder.h"
#include "recorder/engine/output/AacSplitter.h"
#include "recorder/engine/output/flv/FlvOutput.h"

/// FLV with H.264 video and AAC sound.
class CFlvH264Output final : public CFlvOutput {
public:
    WriteResult WriteSound(const SoundBlock& sound) override;
    WriteResult Close(std::uint32_t framesWritten) override;

private:
    OpenResult OpenCodecs(const OutputSetup& setup, Bytes& headers) override;
    WriteResult WriteFlvFrame(const FrameTick& tick, std::span<const Rect> dirty) override;

    // The capture thread's.
    CH264Encoder m_h264;
    Bytes m_videoTag;

    // The UI thread's.
    CAacSplitter m_aac;
    Bytes m_soundTags;
};
