#pragma once

#include "recorder/engine/codec/BitmapTagEncoder.h"
#include "recorder/engine/codec/JpegEncoder.h"
#include "recorder/engine/output/Output.h"

/// One JPEG file for each frame that changed: x.jpg becomes x_000.jpg, x_001.jpg and so on. No sound.
class CJpegOutput final : public COutput {
public:
    /// The file of one picture of the recording named `path`.
    static std::filesystem::path PicturePath(const std::filesystem::path& path, int index);

    OpenResult Open(const OutputSetup& setup) override;
    WriteResult WriteFrame(const FrameTick& tick) override { return WriteJpgFrame(tick); }
    WriteResult WriteSound(const SoundBlock& /*sound*/) override { return {}; }
    WriteResult Close(std::uint32_t /*framesWritten*/) override { return {}; }
    bool HoldsPicture() const override { return m_nJpgIndex > 0; }

private:
    WriteResult WriteJpgFrame(const FrameTick& tick);
    bool WritePicture(const FrameView& picture);

    CFileSystem* m_files = nullptr;
    CCursorCapture* m_cursor = nullptr;
    std::filesystem::path m_path;
    int m_nJpgIndex = 0;
    CBitmapTagEncoder m_bitmapEnc;
    CJpegEncoder m_jpeg;
    Bytes m_jfif;
};
