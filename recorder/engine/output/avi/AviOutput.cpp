/*
 * Turns each tick into one packet, the packed picture followed by a cursor record, and hands it to
 * the AVI writer as a video chunk. Packing runs before m_cs is taken, so sound waits only while a
 * frame is being written.
 */
#include "recorder/engine/output/avi/AviOutput.h"

#include "recorder/engine/capture/CursorRecord.h"

OpenResult CAviOutput::Open(const OutputSetup& setup) {
    m_cursor = &setup.cursor;
    if (!m_packer.Setup(setup.width, setup.height, setup.depth)) return OpenResult::H264Failed;
    return m_avi.Open(setup) ? OpenResult::Opened : OpenResult::FileFailed;
}

WriteStatus CAviOutput::WriteAviFrame(const FrameTick& tick) {
    m_packet.clear();
    m_packer.Pack(tick.picture, tick.Boxes(), tick.keyFrame, m_packet);
    AppendCursorRecord(*m_cursor, tick.keyFrame, m_packet);

    const std::lock_guard lock(m_cs);
    return m_avi.WriteVideo(m_packet, tick.frames, tick.keyFrame);
}

WriteResult CAviOutput::WriteSound(const SoundBlock& sound) {
    // An empty chunk would still cost a head and an index entry.
    if (sound.coded.empty()) return {};
    const std::lock_guard lock(m_cs);
    return {m_avi.WriteAudio(sound.coded)};
}

WriteResult CAviOutput::Close(std::uint32_t /*framesWritten*/) {
    return WriteResult::Of(m_avi.Close());
}
