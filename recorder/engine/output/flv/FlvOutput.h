#pragma once

#include "recorder/engine/output/DirtyBoxes.h"
#include "recorder/engine/output/flv/FlvFile.h"

/// What both FLV variants share: the file, the frame clock and the cursor painted into each picture.
/// They differ in their codecs.
class CFlvOutput : public COutput {
public:
    OpenResult Open(const OutputSetup& setup) final;
    WriteResult WriteFrame(const FrameTick& tick) final;
    WriteResult Close(std::uint32_t framesWritten) override;
    bool HoldsPicture() const final { return m_holdsPicture; }

protected:
    /// Opens the codecs, before the file, and appends the tags that stand before the first frame.
    [[nodiscard]] virtual OpenResult OpenCodecs(const OutputSetup& setup, Bytes& headers) = 0;
    /// Codes a picture that has the cursor painted in, looking only at `dirty`, and writes its tag.
    virtual WriteResult WriteFlvFrame(const FrameTick& tick, std::span<const Rect> dirty) = 0;

    std::uint32_t FramesToTime(std::uint32_t frames) const { return FramesToMs(frames, m_nFps); }
    /// Whole tags, or none. Either thread may call it.
    [[nodiscard]] bool WriteTags(ByteView tags) { return m_file.Write(tags); }
    /// The tag of a picture. The capture thread's.
    [[nodiscard]] bool WriteVideoTag(ByteView tag);

private:
    int m_nFps = 0;
    CFlvFile m_file;

    // The capture thread's.
    CCursorCapture* m_cursor = nullptr;
    CDirtyBoxes m_dirty;
    bool m_holdsPicture = false;
};
