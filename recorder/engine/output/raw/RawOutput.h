#pragma once

#include <mutex>

#include "recorder/engine/codec/ScreenCodec.h"
#include "recorder/engine/output/Output.h"
#include "recorder/engine/output/raw/RawFormat.h"

/// Our own container, for a name with no known extension: screen codec tiles, the cursor and MP3 sound.
class CRawOutput final : public COutput {
public:
    OpenResult Open(const OutputSetup& setup) override;
    WriteResult WriteFrame(const FrameTick& tick) override;
    WriteResult WriteSound(const SoundBlock& sound) override;
    WriteResult Close(std::uint32_t framesWritten) override;
    bool HoldsPicture() const override { return m_holdsPicture; }

private:
    Bytes FileHead(const OutputSetup& setup);
    std::size_t WriteTileRecords(const FrameTick& tick);
    void WriteCursorRecord(bool keyFrame);
    bool IndexKeyFrame(std::uint64_t position);

    RawFileHeader m_rawHeader;

    // The capture thread's.
    CCursorCapture* m_cursor = nullptr;
    CScreenCodec m_codec;
    Bytes m_cursorBody;
    Bytes m_frameRecords;

    // The UI thread's.
    Bytes m_soundRecord;

    std::mutex m_cs;
    std::unique_ptr<CFile> m_file;
    std::size_t m_nKeyFrames = 0;
    bool m_holdsPicture = false;
};
