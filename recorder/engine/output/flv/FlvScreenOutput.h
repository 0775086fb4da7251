#pragma once

#include "recorder/engine/codec/BitmapTagEncoder.h"
#include "recorder/engine/output/DirtyBoxes.h"
#include "recorder/engine/output/flv/FlvFile.h"

/// FLV with lossless Screen Video and MP3 sound.
class CFlvScreenOutput final : public COutput {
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
    CBitmapTagEncoder m_bitmapEnc;
    Bytes m_body;
    Bytes m_videoTag;

    // The UI thread's.
    Bytes m_soundTag;
};
