/*
 * Encodes each picture with the cursor on it, then drains the sound that has gathered since the
 * last one. WriteSound packs a buffer behind its start time and pushes it into m_soundRing;
 * WriteQueuedSound pops the records and hands them to m_wmv. The lock covers the push and the pop
 * but not the encoding, so WriteSound does not wait for m_wmv. Close drains the queue once more
 * before it ends the file.
 */
#include "recorder/engine/output/wmv/WmvOutput.h"

#include "recorder/engine/capture/CursorStamp.h"
#include "shared/Arithmetic.h"
#include "shared/ByteReader.h"

namespace {

// About four seconds at the highest sound quality, so one slow frame drops no sound.
constexpr std::size_t kSoundQueueBytes = 128'000;

/// 150 kbit/s for 320 x 240, and in proportion to the edges for other sizes.
int VideoBitRate(int width, int height) {
    // 640 x 480 gives 1120 * 150 / 560 = 300, so 300,000 bit/s. The division cuts down to whole
    // kbit/s, and must come after the multiplication to lose no more than that.
    return (width + height) * 150 / (320 + 240) * 1000;
}

}  // namespace

OpenResult CWmvOutput::Open(const OutputSetup& setup) {
    const std::uint32_t fourCc = m_bVideoCodec ? WmVideoFormat::kVideoCodec : WmVideoFormat::kScreenCodec;
    const WmvVideoParams video = {.fourCc = fourCc,
                                  .width = setup.width,
                                  .height = setup.height,
                                  .bitCount = setup.depth,
                                  .fps = setup.fps,
                                  .bitRate = VideoBitRate(setup.width, setup.height)};
    if (!m_wmv.Open(setup.files, setup.path, video, setup.recordSound ? &setup.soundFormat : nullptr))
        return OpenResult::WindowsMediaFailed;
    m_cursor = &setup.cursor;
    m_sampleRate = setup.soundFormat.sampleRate;
    m_soundRing.Create(kSoundQueueBytes, "audio");
    return OpenResult::Opened;
}

WriteResult CWmvOutput::WriteFrame(const FrameTick& tick) {
    // After a failed picture the queued sound is not touched and stays in the ring.
    return WriteResult::Of(WriteWmvFrame(tick) && WriteQueuedSound());
}

WriteResult CWmvOutput::WriteSound(const SoundBlock& sound) {
    // Each buffer takes its time along: one that a full queue drops leaves a gap, and shifts no other.
    const std::lock_guard lock(m_soundLock);
    m_pushedSound.clear();
    CByteWriter record(m_pushedSound);
    record.U32Le(sound.startMs);
    for (const std::int16_t sample : sound.pcm) record.U16Le(sample);
    std::ignore = m_soundRing.Push(m_pushedSound);
    return {};
}

WriteResult CWmvOutput::Close(std::uint32_t /*framesWritten*/) {
    const bool soundWritten = WriteQueuedSound();
    // m_wmv.Close() stands first, so that a failed sound write cannot skip it.
    return WriteResult::Of(m_wmv.Close() && soundWritten);
}

bool CWmvOutput::WriteWmvFrame(const FrameTick& tick) {
    const CCursorStamp stamp(*m_cursor, tick.picture);
    CollectChanges(tick, stamp.Box());
    // The video clock may step back; a file's times may not.
    const std::uint32_t timeMs = std::max(tick.elapsedMs, m_earliestFrameMs);
    // Each time is at least 1 ms past the last: ticks at 100 and then 90 ms are written as 100 and
    // 101.
    m_earliestFrameMs = timeMs + 1;
    const bool written = m_wmv.WriteVideo(timeMs, tick.picture, m_changed);
    m_holdsPicture = m_holdsPicture || written;
    return written;
}

void CWmvOutput::CollectChanges(const FrameTick& tick, const Rect& cursorBox) {
    m_changed.clear();
    for (const TileRect& box : tick.Boxes()) {
        if (!box.IsEmpty()) m_changed.push_back(box.ToRect());
    }
    if (cursorBox != m_cursorBox || m_cursor->ShapeChanged()) {
        // Both boxes count as changed: the old one must lose the cursor and the new one must show
        // it. Without the old box the encoder would not be told of the area that the cursor has
        // left.
        m_changed.push_back(m_cursorBox);
        m_changed.push_back(cursorBox);
        m_cursorBox = cursorBox;
    }
}

bool CWmvOutput::WriteQueuedSound() {
    while (PopSound()) {
        CByteReader record(m_poppedSound);
        const std::uint32_t startMs = record.U32Le();
        if (!m_wmv.WriteAudio(startMs, record.Rest())) return false;
    }
    return true;
}

bool CWmvOutput::PopSound() {
    // The lock ends with this method, before the caller encodes the record. m_poppedSound can be
    // read without it, since WriteSound does not use that buffer.
    const std::lock_guard lock(m_soundLock);
    m_poppedSound.clear();
    return m_soundRing.Pop(&m_poppedSound, kSoundQueueBytes) > 0;
}
