#pragma once

#include <memory>

#include "platform/wm/SyncReader.h"
#include "player/ondemand/wmv/WmvStreamPacket.h"

/// The compressed samples of a Windows Media file's first video and first audio stream.
class CWmvSampleSource {
public:
    struct Sample {
        WmvStreamPacket::Type type{};
        std::uint32_t timeMs = 0;
        /// Good until the next sample is taken.
        ByteView data;
    };

    /// Must succeed before any other call. Web addresses are refused, as is a file without video.
    [[nodiscard]] bool OpenReader(std::string_view name, CWmStream& stream);
    std::uint32_t GetDuration() const { return ToMilliseconds(m_pSyncReader->Duration()); }
    Bytes BuildHeaderPacket() const { return ::BuildHeaderPacket(*m_videoFormat, m_audioFormat); }

    /// Reading ends at `durationMs` into the file or, when that is 0, at its end.
    [[nodiscard]] bool SetRange(std::uint32_t startMs, std::uint32_t durationMs);
    std::optional<Sample> GetNextSample();

private:
    void ParseProfile(const WmProfile& profile);

    std::unique_ptr<CWmSyncReader> m_pSyncReader;
    int m_nVideoStream = 0;
    int m_nAudioStream = 0;
    /// In the reader's profile.
    const WmVideoFormat* m_videoFormat = nullptr;
    const WmAudioFormat* m_audioFormat = nullptr;
};
