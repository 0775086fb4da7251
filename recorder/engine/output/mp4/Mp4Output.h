#pragma once

#include <mutex>

#include "recorder/engine/codec/H264Encoder.h"
#include "recorder/engine/output/AacSplitter.h"
#include "recorder/engine/output/DirtyBoxes.h"
#include "recorder/engine/output/Output.h"
#include "recorder/engine/output/mp4/Mp4mux.h"

/// MP4 with H.264 video and AAC sound.
class CMp4Output final : public COutput {
public:
    OpenResult Open(const OutputSetup& setup) override;
    WriteResult WriteFrame(const FrameTick& tick) override { return WriteMp4Frame(tick); }
    WriteResult WriteSound(const SoundBlock& sound) override;
    WriteResult Close(std::uint32_t framesWritten) override;
    bool HoldsPicture() const override { return m_videoWritten && m_indexed; }

private:
    WriteResult WriteMp4Frame(const FrameTick& tick);
    /// A sample lasts until the next one's time, which its successor or the end of the recording brings.
    bool WriteHeldVideo(std::uint32_t untilMs);
    WriteResult Refusal() const;

    // The capture thread's.
    int m_nFps = 0;
    CCursorCapture* m_cursor = nullptr;
    CDirtyBoxes m_dirty;
    CH264Encoder m_h264;
    Bytes m_tag;
    Bytes m_held;
    bool m_heldKey = false;
    std::uint32_t m_dwLastVideoMs = 0;
    /// The index, which has its room on the disk, will show it.
    bool m_videoWritten = false;

    // The UI thread's.
    CAacSplitter m_aac;
    /// Without its index, which Close writes last, no player finds anything in the file.
    bool m_indexed = false;

    std::mutex m_cs;
    std::unique_ptr<CMp4mux> m_mp4;
};
