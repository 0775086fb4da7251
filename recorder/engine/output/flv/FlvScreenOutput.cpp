#include "recorder/engine/output/flv/FlvScreenOutput.h"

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
    const std::span<const Rect> dirty = m_dirty.Update(tick, cursor.Box());
    const std::size_t capacity = static_cast<std::size_t>(tick.picture.width) * tick.picture.height;
    m_body.clear();
    const bool key = m_bitmapEnc.EncodeScreenVideo(tick.picture, dirty, tick.keyFrame, capacity, m_body);

    m_videoTag.clear();
    AppendFlvTag(FlvTagType::Video, FramesToMs(tick.framesWritten, m_nFps),
                 {key ? kScreenKeyFrame : kScreenInterFrame}, m_body, m_videoTag);
    if (!m_file.Write(m_videoTag)) return {WriteStatus::Failed};
    return {.bytesSinceKey = static_cast<std::uint32_t>(m_body.size())};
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
