#pragma once

#include <optional>

#include "player/live/LiveTag.h"

/// Turns the media messages of a live stream into an FLV stream that plays smoothly, although peers
/// deliver in bursts. It collects a cushion before it lets anything out. When a message comes too
/// late all the same, everything from there on is put off, so that the viewer gets one short hold
/// instead of losing every later picture as overdue. Times are milliseconds.
class CFlvFeed {
public:
    static constexpr std::uint32_t kCushion = 600;

    /// The bytes to play next, valid until the next call; empty while the cushion is collected.
    ByteView Add(TagType type, std::uint32_t timestamp, ByteView data, std::uint32_t now);

private:
    void PutOffIfLate(std::uint32_t playStart, std::uint32_t timestamp, std::uint32_t now);
    void BeginPlay(std::uint32_t now);

    Bytes m_out;
    /// The FLV header's flags, which a demultiplexer needs in order not to wait for missing sound.
    std::uint8_t m_kindsSeen = 0;
    std::optional<std::uint32_t> m_firstArrival;
    std::optional<std::uint32_t> m_playStart;
    std::uint32_t m_delay = 0;
};
