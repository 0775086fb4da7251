#pragma once

#include <mutex>

#include "recorder/engine/codec/FramePacker.h"
#include "recorder/engine/output/avi/AviWriter.h"

/// KZS2 frame packets and MP3 sound in an AVI file.
class CAviOutput final : public COutput {
public:
    OpenResult Open(const OutputSetup& setup) override;
    WriteResult WriteFrame(const FrameTick& tick) override { return {WriteAviFrame(tick)}; }
    WriteResult WriteSound(const SoundBlock& sound) override;
    WriteResult Close(std::uint32_t framesWritten) override;
    bool HoldsPicture() const override { return m_avi.HoldsPicture(); }

private:
    WriteStatus WriteAviFrame(const FrameTick& tick);

    // The capture thread.
    CCursorCapture* m_cursor = nullptr;
    CFramePacker m_packer;
    Bytes m_packet;

    std::mutex m_cs;  // Guards the writer.
    CAviWriter m_avi;
};
