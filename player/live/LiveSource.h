#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/Clock.h"
#include "player/live/LiveClient.h"
#include "player/live/TagAssembler.h"
#include "player/live/rtmp/RtmpServer.h"

/// The live relay: keeps the current group of pictures and serves it over RTMP on this machine.
/// Open and Close belong to the UI thread. The stream and the clients are shared with the RTMP
/// client threads, so they are reached through the entry points of LiveRelay.h, which lock.
class CLiveSource {
public:
    static constexpr std::string_view kStreamName = "local";
    /// A longer tag holds a client up until the next key frame.
    static constexpr std::size_t kLongestTag = 655'260;

    CLiveSource(const CClock& clock, std::chrono::milliseconds stallLimit)
        : m_clock(clock), m_server(stallLimit) {}
    ~CLiveSource() { Close(); }

    /// Serves on the first free one of 100 ports; false when there is none.
    [[nodiscard]] bool Open(ByteView headerFrame, std::uint16_t basePort);
    /// Returns when every thread of the server has ended.
    void Close();
    std::uint16_t Port() const { return m_port; }

    void Lock() { m_lock.lock(); }
    void Unlock() { m_lock.unlock(); }

    // With the lock held.
    void PushPacket(ByteView frame);
    /// Null for a stream that the relay does not have.
    std::unique_ptr<LiveClient> AddClient(std::string_view name);
    void RemoveClient(std::unique_ptr<LiveClient> client);
    /// Replaces `tag` by the client's next one; false when none is due.
    bool ReadForClient(Bytes& tag, LiveClient& client);
    int ClientCount() const { return m_clientCount; }

    /// The video clock of the client that last got a picture. It needs no lock.
    std::uint32_t LastVideoClock() const { return m_lastVideoClock; }

private:
    bool MayRead(LiveClient& client);

    const CClock& m_clock;
    CRtmpServer m_server;
    std::uint16_t m_port = 0;
    std::atomic<std::uint32_t> m_lastVideoClock = 0;

    std::mutex m_lock;
    CPacketRing m_ring;
    CTagAssembler m_assembler;
    Bytes m_headerTag;
    int m_clientCount = 0;
};
