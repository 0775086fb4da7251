#include "platform/libav/LibavWriter.h"

bool CLibavWriter::SetProfile(const WmProfile& profile) {
    for (const WmStreamConfig& request : profile.streams) {
        std::optional<WmStreamConfig> stream = OpenEncoder(request);
        if (!stream) return false;
        m_streams.push_back(std::move(*stream));
    }
    return m_video != nullptr;
}

std::optional<WmStreamConfig> CLibavWriter::OpenEncoder(const WmStreamConfig& request) {
    if (request.Video() && !m_video) {
        m_video = std::make_unique<CWmv2Encoder>();
        return m_video->Open(request);
    }
    if (request.Audio() && !m_audio) {
        m_audio = std::make_unique<CWmaEncoder>();
        return m_audio->Open(request);
    }
    return std::nullopt;
}

bool CLibavWriter::BeginWriting(CFile& file) {
    return m_asf.Begin(file, m_streams);
}

bool CLibavWriter::WriteVideo(WmTime time, const FrameView& picture, std::span<const Rect> changed) {
    if (!m_video->Update(picture, changed)) return false;
    m_lastPictureTime = time;
    return !m_video->IsDue(time) || Store(m_video->Encode(time));
}

bool CLibavWriter::WriteAudio(WmTime time, ByteView pcm) {
    if (!m_audio) return false;
    m_audio->Append(time, pcm);
    return EncodeSound();
}

bool CLibavWriter::Flush() {
    return m_asf.Flush();
}

bool CLibavWriter::EndWriting() {
    // A screen that stood still until the end is shown once more, or the file would end early.
    bool coded = !m_lastPictureTime || m_video->HasCoded(*m_lastPictureTime) ||
                 Store(m_video->Encode(*m_lastPictureTime));
    if (m_audio) {
        m_audio->AppendTail();
        coded &= EncodeSound();
    }
    return m_asf.Finish() && coded;
}

// The coder's first block decodes to the silence before the sound, and would come before the file's start.
// Its sound is only the lead-in of the block after it, which a player brings without it a little faded.
bool CLibavWriter::EncodeSound() {
    while (m_audio->HasFrame()) {
        const std::optional<WmSample> sample = m_audio->Encode();
        if (!sample) return false;
        if (sample->time >= WmTime::zero()) m_asf.Add(*sample);
    }
    return true;
}

bool CLibavWriter::Store(const std::optional<WmSample>& sample) {
    if (sample) m_asf.Add(*sample);
    return sample.has_value();
}
