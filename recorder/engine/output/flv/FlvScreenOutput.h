#pragma once

#include "recorder/engine/codec/BitmapTagEncoder.h"
#include "recorder/engine/output/flv/FlvOutput.h"

/// FLV with lossless Screen Video and MP3 sound.
class CFlvScreenOutput final : public CFlvOutput {
public:
    WriteResult WriteSound(const SoundBlock& sound) override;

private:
    OpenResult OpenCodecs(const OutputSetup& setup, Bytes& headers) override;
    WriteResult WriteFlvFrame(const FrameTick& tick, std::span<const Rect> dirty) override;

    // The capture thread's.
    CBitmapTagEncoder m_bitmapEnc;
    Bytes m_body;
    Bytes m_videoTag;

    // The UI thread's.
    Bytes m_soundTag;
};
