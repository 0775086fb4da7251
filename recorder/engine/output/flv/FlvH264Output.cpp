#include "recorder/engine/output/flv/FlvH264Output.h"

#include "recorder/engine/capture/CursorStamp.h"

namespace {

constexpr std::uint8_t kAacSound = 0xAF;
constexpr std::uint8_t kAacSequenceHeader = 0;
constexpr std::uint8_t kAacRawFrame = 1;
// AAC-LC, 32000 Hz, one channel.
constexpr std::uint8_t kAudioSpecificConfig[] = {0x12, 0x88};

}  // namespace

OpenResult CFlvH264Output::Open(const OutputSetup& setup) {
    m_nFps = setup.fps;
    m_cursor = &setup.cursor;
    m_aac = CAacSplitter(setup.soundFormat.sampleRate);
    m_h264.SetBitRateForSize(setup.width, setup.height);
    if (!m_h264.Open(setup.width, setup.height, setup.fps)) return OpenResult::H264Failed;

    Bytes headers;
    m_h264.WriteSequenceHeader(0, headers);
    AppendFlvTag(FlvTagType::Sound, 0, {kAacSound, kAacSequenceHeader}, kAudioSpecificConfig, headers);
    return m_file.Open(setup) && m_file.Write(headers) ? OpenResult::Opened : OpenResult::FileFailed;
}

WriteResult CFlvH264Output::WriteFlvFrame(const FrameTick& tick) {
    const CCursorStamp cursor(*m_cursor, tick.picture);
    const std::uint32_t timeMs = FramesToMs(tick.framesWritten, m_nFps);
    m_videoTag.clear();
    if (!m_h264.EncodeFrame(tick.picture, m_dirty.Update(tick, cursor.Box()), timeMs, m_videoTag)) return {};
    return WriteResult::Of(m_file.Write(m_videoTag));
}

WriteResult CFlvH264Output::WriteSound(const SoundBlock& sound) {
    m_soundTags.clear();
    for (const AacFrame& frame : m_aac.Split(sound.coded))
        AppendFlvTag(FlvTagType::Sound, frame.endMs, {kAacSound, kAacRawFrame}, frame.payload, m_soundTags);
    return WriteResult::Of(m_file.Write(m_soundTags));
}

WriteResult CFlvH264Output::Close(std::uint32_t framesWritten) {
    m_h264.Close();
    return WriteResult::Of(m_file.Close(FramesToMs(framesWritten, m_nFps)));
}
