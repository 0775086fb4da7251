#include "recorder/engine/output/flv/FlvH264Output.h"

namespace {

constexpr std::uint8_t kAacSound = 0xAF;
constexpr std::uint8_t kAacSequenceHeader = 0;
constexpr std::uint8_t kAacRawFrame = 1;
// AAC-LC, 32000 Hz, one channel.
constexpr std::uint8_t kAudioSpecificConfig[] = {0x12, 0x88};

}  // namespace

OpenResult CFlvH264Output::OpenCodecs(const OutputSetup& setup, Bytes& headers) {
    m_aac = CAacSplitter(setup.soundFormat.sampleRate);
    m_h264.SetBitRateForSize(setup.width, setup.height);
    if (!m_h264.Open(setup.width, setup.height, setup.fps)) return OpenResult::H264Failed;

    m_h264.WriteSequenceHeader(0, headers);
    AppendFlvTag(FlvTagType::Sound, 0, {kAacSound, kAacSequenceHeader}, kAudioSpecificConfig, headers);
    return OpenResult::Opened;
}

WriteResult CFlvH264Output::WriteFlvFrame(const FrameTick& tick, std::span<const Rect> dirty) {
    m_videoTag.clear();
    // A picture that was not coded is not a frame written: the recording stops, as it does when a write
    // fails, and what was written before stays whole.
    if (!m_h264.EncodeFrame(tick.picture, dirty, FramesToTime(tick.framesWritten), m_videoTag))
        return {WriteStatus::Failed};
    return WriteResult::Of(WriteVideoTag(m_videoTag));
}

WriteResult CFlvH264Output::WriteSound(const SoundBlock& sound) {
    m_soundTags.clear();
    for (const AacFrame& frame : m_aac.Split(sound.coded))
        AppendFlvTag(FlvTagType::Sound, frame.startMs, {kAacSound, kAacRawFrame}, frame.payload, m_soundTags);
    return WriteResult::Of(WriteTags(m_soundTags));
}

WriteResult CFlvH264Output::Close(std::uint32_t framesWritten) {
    m_h264.Close();
    return CFlvOutput::Close(framesWritten);
}
