#pragma once

#include "player/live/PacketRing.h"

/// One playing RTMP connection's place in the stream. Times are milliseconds, and wrap.
struct LiveClient {
    RingCursor cursor;
    std::uint8_t startGeneration = 0;
    /// The ring has moved to another generation since the first read, so pacing has ended.
    bool caughtUp = false;
    bool started = false;
    std::uint32_t startTick = 0;
    /// The sums of the timestamp values handed out: of the video tags, and of the other tags.
    std::uint32_t videoClock = 0;
    std::uint32_t audioClock = 0;
};

/// Whether real time has reached what the client was given.
bool IsClientDue(const LiveClient& client, std::uint32_t now);

/// Counts a tag as handed out. A video tag's timestamp is changed when it drifts from the sound.
void AdvanceClocks(LiveClient& client, Bytes& tag);
