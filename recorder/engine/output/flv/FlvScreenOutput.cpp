/*
 * Codes each picture as Screen Video and wraps it, like each buffer of MP3, in an FLV tag. Video
 * is timed by the number of frames written, sound by its own clock.
 */
#include "recorder/engine/output/flv/FlvScreenOutput.h"

namespace {

// The high digit is the frame type, 1 for key and 2 for inter; the 3 is Screen Video.
constexpr std::uint8_t kScreenKeyFrame = 0x13;
constexpr std::uint8_t kScreenInterFrame = 0x23;
// It says 11 kHz whatever the rate, which players take from the MP3 frames themselves.
constexpr std::uint8_t kMp3Sound = 0x26;

}  // namespace

OpenResult CFlvScreenOutput::OpenCodecs(const OutputSetup& setup, Bytes& /*headers*/) {
    const bool ready = m_bitmapEnc.Setup(setup.width, setup.height, setup.depth, false);
    return ready ? OpenResult::Opened : OpenResult::FileFailed;
}

WriteResult CFlvScreenOutput::WriteFlvFrame(const FrameTick& tick, std::span<const Rect> dirty) {
    const std::size_t capacity = static_cast<std::size_t>(tick.picture.width) * tick.picture.height;
    m_body.clear();
    // The encoder's answer, not tick.keyFrame, decides which kind of frame the tag announces.
    const bool key = m_bitmapEnc.EncodeScreenVideo(tick.picture, dirty, tick.keyFrame, capacity, m_body);

    m_videoTag.clear();
    AppendFlvTag(FlvTagType::Video, FramesToTime(tick.framesWritten),
                 {key ? kScreenKeyFrame : kScreenInterFrame}, m_body, m_videoTag);
    if (!WriteVideoTag(m_videoTag)) return {WriteStatus::Failed};
    return {.bytesSinceKey = static_cast<std::uint32_t>(m_body.size())};
}

WriteResult CFlvScreenOutput::WriteSound(const SoundBlock& sound) {
    // Otherwise an empty buffer would become a tag with nothing but the format byte.
    if (sound.coded.empty()) return {};
    m_soundTag.clear();
    AppendFlvTag(FlvTagType::Sound, sound.startMs, {kMp3Sound}, sound.coded, m_soundTag);
    return WriteResult::Of(WriteTags(m_soundTag));
}
