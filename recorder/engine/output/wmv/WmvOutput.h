#pragma once

#include <mutex>

#include "recorder/engine/output/Output.h"
#include "recorder/engine/output/wmv/WmvWriter.h"
#include "shared/RingBuffer.h"

/// WMV, with the cursor painted into the pictures. Sound waits in a queue for the next frame, so that
/// the writer is the capture thread's alone and the UI thread never waits for an encoder.
class CWmvOutput final : public COutput {
public:
    enum class Codec { Video, Screen };

    explicit CWmvOutput(Codec codec) : m_bVideoCodec(codec == Codec::Video) {}

    OpenResult Open(const OutputSetup& setup) override;
    bool TimesFramesByClock() const override { return true; }
    WriteResult WriteFrame(const FrameTick& tick) override;
    WriteResult WriteSound(const SoundBlock& sound) override;
    WriteResult Close(std::uint32_t framesWritten) override;
    bool HoldsPicture() const override { return m_holdsPicture; }

private:
    [[nodiscard]] bool WriteWmvFrame(const FrameTick& tick);
    void CollectChanges(const FrameTick& tick, const Rect& cursorBox);
    [[nodiscard]] bool WriteQueuedSound();
    bool PopSound();

    const bool m_bVideoCodec;
    int m_sampleRate = 0;

    // The capture thread's.
    CWmvWriter m_wmv;
    CCursorCapture* m_cursor = nullptr;
    Rect m_cursorBox;
    std::vector<Rect> m_changed;
    std::uint32_t m_earliestFrameMs = 0;
    bool m_holdsPicture = false;
    Bytes m_poppedSound;

    /// Guards the two members below. A record is a buffer of sound behind its time.
    std::mutex m_soundLock;
    CRingBuffer m_soundRing;
    Bytes m_pushedSound;
};
