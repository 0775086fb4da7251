#include "recorder/engine/output/flv/FlvScreenOutput.h"

#include <utility>

#include "recorder/engine/capture/CursorStamp.h"

namespace {

constexpr std::uint8_t kScreenKeyFrame = 0x13;
constexpr std::uint8_t kScreenInterFrame = 0x23;
// It says 11 kHz whatever the rate, which players take from the MP3 frames themselves.
constexpr std::uint8_t kMp3Sound = 0x26;

}  // namespace

OpenResult CFlvScreenOutput::Open(const OutputSetup& setup) {
    m_nFps = setup.fps;
    m_cursor = &setup.cursor;
    const bool opened =
        m_bitmapEnc.Setup(setup.width, setup.height, setup.depth, false) && m_file.Open(setup);
    return opened ? OpenResult::Opened : OpenResult::FileFailed;
}

WriteResult CFlvScreenOutput::WriteFlvFrame(const FrameTick& tick) {
    const CCursorStamp cursor(*m_cursor, tick.picture);
    ListDirtyBoxes(tick, cursor.Box());
    const std::size_t capacity = static_cast<std::size_t>(tick.picture.width) * tick.picture.height;
    m_body.clear();
    const bool key = m_bitmapEnc.EncodeScreenVideo(tick.picture, m_dirty, tick.keyFrame, capacity, m_body);

    m_videoTag.clear();
    AppendFlvTag(FlvTagType::Video, FramesToMs(tick.framesWritten, m_nFps),
                 {key ? kScreenKeyFrame : kScreenInterFrame}, m_body, m_videoTag);
    if (!m_file.Write(m_videoTag)) return {WriteStatus::Failed};
    return {.bytesSinceKey = static_cast<std::uint32_t>(m_body.size())};
}

/// Only these are compared, so a still screen costs next to nothing.
void CFlvScreenOutput::ListDirtyBoxes(const FrameTick& tick, const Rect& cursorBox) {
    m_dirty = {cursorBox, std::exchange(m_lastCursorBox, cursorBox)};
    for (const TileRect& box : tick.changed) m_dirty.push_back(box.ToRect());

    // Nobody reports changes in the few columns and rows beyond the last tile.
    const Rect last = tick.tiles.empty() ? Rect{} : tick.tiles.back().ToRect();
    m_dirty.push_back({last.right, 0, tick.picture.width, tick.picture.height});
    m_dirty.push_back({0, last.bottom, tick.picture.width, tick.picture.height});
}

WriteResult CFlvScreenOutput::WriteSound(const SoundBlock& sound) {
    if (sound.coded.empty()) return {};
    m_soundTag.clear();
    AppendFlvTag(FlvTagType::Sound, sound.endMs, {kMp3Sound}, sound.coded, m_soundTag);
    return WriteResult::Of(m_file.Write(m_soundTag));
}

WriteResult CFlvScreenOutput::Close(std::uint32_t framesWritten) {
    return WriteResult::Of(m_file.Close(FramesToMs(framesWritten, m_nFps)));
}
