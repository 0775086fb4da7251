#pragma once

#include "platform/File.h"
#include "platform/libav/asf/AsfHeader.h"
#include "platform/libav/asf/AsfPacketizer.h"

/// Writes the container of a Windows Media file so that it is whole after every flush, with its true
/// duration and only the index still to come.
///
/// libavformat's muxer won't do for a recorder: its header is blank until the end, and it either holds
/// pictures back while sound is missing or aborts the process when that sound comes late.
class CAsfWriter {
public:
    /// The file outlives this object. The streams are video or sound.
    [[nodiscard]] bool Begin(CFile& file, std::span<const WmStreamConfig> streams);
    /// Of one of those streams, in any order between them.
    void Add(const WmSample& sample);
    /// After a failure the file stays as the last flush left it.
    [[nodiscard]] bool Flush();
    /// Adds the index, also after a failure.
    [[nodiscard]] bool Finish();

private:
    struct Track {
        int number = 0;
        WmTime sampleDuration{};
        std::uint8_t nextObject = 0;
    };

    struct KeyFrame {
        WmTime time{};
        CAsfPacketizer::Range packets;
    };

    [[nodiscard]] bool StorePackets();
    [[nodiscard]] bool StoreIndex();
    [[nodiscard]] bool StoreHeader();

    CFile* m_file = nullptr;
    std::vector<WmStreamConfig> m_streams;
    std::vector<Track> m_tracks;
    CAsfPacketizer m_packetizer;
    std::vector<KeyFrame> m_keyFrames;
    WmTime m_duration{};
    bool m_unflushed = false;
    bool m_failed = false;

    // What the file holds.
    Bytes m_header;
    AsfExtent m_stored;
    std::size_t m_keyFramesStored = 0;
};
