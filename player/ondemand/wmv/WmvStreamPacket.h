#pragma once

#include "platform/wm/Formats.h"

/// One chunk of a compressed sample, as CWmvP2PReader hands it out.
struct WmvStreamPacket {
    enum class Type : std::uint8_t { Header = 'k', KeyFrame = 0x89, Video = 'h', Audio = '{' };

    static constexpr std::size_t kMaxDataBytes = 32'000;
    static constexpr std::uint8_t kFirstSequence = 0xF1;

    std::uint8_t sequence = kFirstSequence;
    Type type = Type::Video;
    /// Since the previous sample of the same kind.
    std::uint32_t timeMs = 0;
    /// This chunk and all that follow it.
    ByteView data;

    void Write(Bytes& out) const;
    /// The chunk after this one; it has no data when this one is the last.
    WmvStreamPacket Next() const;
};

/// The packet that opens a reading and describes its streams. There may be no sound.
Bytes BuildHeaderPacket(WmVideoFormat video, const WmAudioFormat* audio);
