#include "recorder/engine/output/mp4/Mp4Output.h"

#include <algorithm>

#include "recorder/engine/capture/CursorStamp.h"

OpenResult CMp4Output::Open(const OutputSetup& setup) {
    constexpr int kMono = 1;
    const int sampleRate = setup.soundFormat.sampleRate;
    m_nFps = setup.fps;
    m_cursor = &setup.cursor;
    m_aac = CAacSplitter(sampleRate);
    m_mp4 = std::make_unique<CMp4mux>(setup.files);

    m_h264.SetBitRateForSize(setup.width, setup.height);
    if (!m_h264.Open(setup.width, setup.height, setup.fps)) return OpenResult::H264Failed;
    if (!m_mp4->Open(setup.path, m_h264.Width(), m_h264.Height(), setup.fps, sampleRate, kMono))
        return OpenResult::FileFailed;
    m_mp4->WriteVideoHead(m_h264.Sps(), m_h264.Pps());
    return OpenResult::Opened;
}

WriteResult CMp4Output::WriteMp4Frame(const FrameTick& tick) {
    const CCursorStamp cursor(*m_cursor, tick.picture);
    const std::uint32_t timeMs = FramesToMs(tick.framesWritten, m_nFps);
    m_tag.clear();
    // A picture that was not coded is not a frame written: the recording stops, as it does when a write
    // fails, and what was written before stays whole.
    if (!m_h264.EncodeFrame(tick.picture, m_dirty.Update(tick, cursor.Box()), timeMs, m_tag))
        return {WriteStatus::Failed};

    const std::lock_guard lock(m_cs);
    if (!WriteHeldVideo(timeMs)) {
        // This picture is told as a change to the one that was lost, so the close may not write it either.
        m_held.clear();
        return Refusal();
    }
    const ByteView sample = AvcFlvTag::Data(m_tag);
    m_held.assign(sample.begin(), sample.end());
    m_heldKey = m_h264.WasKey();
    m_dwLastVideoMs = timeMs;
    return {};
}

bool CMp4Output::WriteHeldVideo(std::uint32_t untilMs) {
    if (m_held.empty()) return true;
    const bool written = m_mp4->WriteVideo(m_held, untilMs - m_dwLastVideoMs, m_heldKey);
    m_videoWritten = m_videoWritten || (written && m_heldKey);
    return written;
}

WriteResult CMp4Output::WriteSound(const SoundBlock& sound) {
    const std::lock_guard lock(m_cs);
    for (const AacFrame& frame : m_aac.Split(sound.coded)) {
        if (!m_mp4->WriteAudio(frame.payload, frame.endMs - frame.startMs)) return Refusal();
    }
    return {};
}

WriteResult CMp4Output::Refusal() const {
    return {m_mp4->IsFull() ? WriteStatus::Full : WriteStatus::Failed};
}

WriteResult CMp4Output::Close(std::uint32_t framesWritten) {
    m_h264.Close();
    if (!m_mp4) return {};
    const bool written = WriteHeldVideo(std::max(FramesToMs(framesWritten, m_nFps), m_dwLastVideoMs));
    m_indexed = m_mp4->Close();
    return WriteResult::Of(m_indexed && written);
}
