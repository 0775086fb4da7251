#pragma once

// The entry points of the live relay. Each takes the relay's lock where it needs it.

#include <chrono>
#include <memory>

#include "shared/Bytes.h"
#include "shared/Handle.h"

class CClock;
class CLiveSource;
struct LiveClient;

// For the data pump, on the UI thread.

/// For a client's handshake, each of its messages, and each tag that it is sent.
constexpr std::chrono::milliseconds kRtmpStallLimit{5000};

/// Returns when no thread can touch the relay any more.
void DestroyLiveSource(CLiveSource* relay);
using LiveSourceHandle = Handle<CLiveSource, DestroyLiveSource>;

/// Null when no port is free. A client that stalls longer than the limit is closed.
LiveSourceHandle CreateLiveSource(ByteView headerFrame, std::uint16_t basePort, const CClock& clock,
                                  std::chrono::milliseconds stallLimit = kRtmpStallLimit);
std::uint16_t GetLiveSourcePort(const CLiveSource& relay);
void PushLivePacket(CLiveSource& relay, ByteView frame);
/// How many milliseconds of video a client has been given.
std::uint32_t GetLivePlayClock(const CLiveSource& relay);

/// The one query that IsLiveSourceReady affirms: a relay can be played from the moment it exists.
constexpr int kReadyToPlay = 1;
bool IsLiveSourceReady(const CLiveSource& relay, int query);

// For the RTMP client threads.

/// Null for a stream that the relay does not have.
std::unique_ptr<LiveClient> LiveSourceAddClient(CLiveSource& relay, std::string_view name);
/// Replaces `tag` by the client's next one; false when none is due.
[[nodiscard]] bool LiveSourceRead(CLiveSource& relay, LiveClient& client, Bytes& tag);
void LiveSourceRemoveClient(CLiveSource& relay, std::unique_ptr<LiveClient> client);
