/*
 * Opens a Windows Media file through the synchronous reader library and gives out its samples with
 * a packet type and a time in milliseconds. OpenReader has ParseProfile pick the streams, and
 * SetRange and GetNextSample then rely on that choice.
 */
#include "player/ondemand/wmv/WmvSampleSource.h"

#include "platform/wm/WmvCore.h"
#include "shared/Text.h"

bool CWmvSampleSource::OpenReader(std::string_view name, CWmStream& stream) {
    const WmvCore* core = LoadWmvCore();
    if (!core || !core->createSyncReader || ToLowerAscii(name).starts_with("http")) return false;
    core->createSyncReader(m_pSyncReader);
    if (!m_pSyncReader || !m_pSyncReader->OpenStream(stream)) return false;
    ParseProfile(m_pSyncReader->Profile());
    return m_videoFormat != nullptr;
}

// The format pointers also serve as marks that a kind has been found. Further streams of that
// kind, and those of other kinds, are deselected in the reader.
void CWmvSampleSource::ParseProfile(const WmProfile& profile) {
    for (const WmStreamConfig& stream : profile.streams) {
        if (stream.Video() && !m_videoFormat) {
            m_nVideoStream = stream.number;
            m_videoFormat = stream.Video();
        } else if (stream.Audio() && !m_audioFormat) {
            m_nAudioStream = stream.number;
            m_audioFormat = stream.Audio();
        } else {
            m_pSyncReader->SetStreamSelected(stream.number, false);
        }
    }
}

bool CWmvSampleSource::SetRange(std::uint32_t startMs, std::uint32_t durationMs) {
    using std::chrono::milliseconds;
    // A start equal to the end must be refused, since the difference of 0 would mean reading to
    // the end of the file. A start of 2000 with an end of 10000 asks for 8000 ms.
    if (durationMs != 0 && startMs >= durationMs) return false;
    return m_pSyncReader->SetRange(milliseconds(startMs),
                                   milliseconds(durationMs ? durationMs - startMs : 0));
}

std::optional<CWmvSampleSource::Sample> CWmvSampleSource::GetNextSample() {
    using enum WmvStreamPacket::Type;
    while (true) {
        const std::optional<WmSample> sample = m_pSyncReader->GetNextSample();
        if (!sample) return std::nullopt;
        const std::uint32_t timeMs = ToMilliseconds(sample->time);
        if (sample->streamNumber == m_nVideoStream)
            return Sample{sample->cleanPoint ? KeyFrame : Video, timeMs, sample->data};
        // Without sound m_nAudioStream keeps its initial 0, so the number alone does not prove a
        // match.
        if (m_audioFormat && sample->streamNumber == m_nAudioStream)
            return Sample{Audio, timeMs, sample->data};
    }
}
