#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <span>
#include <thread>

#include "platform/posix/FileDescriptor.h"
#include "player/live/rtmp/StallDeadline.h"

class CLiveSource;

/// Accepts RTMP connections from this machine and gives each a thread of its own.
/// Start and stop belong to the UI thread.
class CRtmpServer {
public:
    static constexpr std::size_t kMaxClients = 100;
    /// Places beyond those, for this program's own connections (COwnConnection) alone: the page's
    /// player, and the one that it may be replacing.
    static constexpr std::size_t kOwnClients = 4;
    /// The limit is for a handshake, a message, or a tag that the client does not take.
    explicit CRtmpServer(std::chrono::milliseconds stallLimit) : m_stallLimit(stallLimit) {}
    ~CRtmpServer() { RtmpServerStop(); }

    /// False when the port is taken.
    [[nodiscard]] bool RtmpServerStart(std::uint16_t port, CLiveSource& relay);
    /// Breaks off every connection and waits for all threads.
    void RtmpServerStop();

private:
    /// The accept thread owns it, but for the flag, which the client thread clears at its end, and the
    /// deadline, which the client thread sets.
    struct RtmpClientSlot {
        CFileDescriptor socket;
        std::atomic<bool> running = false;
        CStallDeadline deadline;
        std::jthread thread;
    };
    using Slots = std::array<RtmpClientSlot, kMaxClients + kOwnClients>;

    bool RtmpListen(std::uint16_t port, CLiveSource& relay);
    void RtmpAcceptThread(CLiveSource& relay);
    void Admit(CFileDescriptor connection, bool own, Slots& slots, CLiveSource& relay) const;
    static void RtmpClientThread(RtmpClientSlot& slot, CLiveSource& relay, std::chrono::milliseconds limit);
    static RtmpClientSlot* FreeSlot(std::span<RtmpClientSlot> slots);
    static void CloseStalled(Slots& slots);

    const std::chrono::milliseconds m_stallLimit;
    CFileDescriptor m_listener;
    std::atomic<bool> m_bStop = false;
    std::jthread m_acceptThread;
};
