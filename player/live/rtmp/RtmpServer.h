#pragma once

#include <array>
#include <atomic>
#include <thread>

#include "platform/posix/FileDescriptor.h"

class CLiveSource;

/// Accepts RTMP connections from this machine and gives each a thread of its own.
/// Start and stop belong to the UI thread.
class CRtmpServer {
public:
    static constexpr std::size_t kMaxClients = 100;

    ~CRtmpServer() { RtmpServerStop(); }

    /// False when the port is taken.
    [[nodiscard]] bool RtmpServerStart(std::uint16_t port, CLiveSource& relay);
    /// Breaks off every connection and waits for all threads.
    void RtmpServerStop();

private:
    /// The accept thread owns it, but for the flag, which the client thread clears at its end.
    struct RtmpClientSlot {
        CFileDescriptor socket;
        std::atomic<bool> running = false;
        std::jthread thread;
    };
    using Slots = std::array<RtmpClientSlot, kMaxClients>;

    bool RtmpListen(std::uint16_t port, CLiveSource& relay);
    void RtmpAcceptThread(CLiveSource& relay);
    static void Admit(CFileDescriptor connection, Slots& slots, CLiveSource& relay);
    static void RtmpClientThread(RtmpClientSlot& slot, CLiveSource& relay);

    CFileDescriptor m_listener;
    std::atomic<bool> m_bStop = false;
    std::jthread m_acceptThread;
};
