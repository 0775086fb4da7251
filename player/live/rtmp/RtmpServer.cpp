#include "player/live/rtmp/RtmpServer.h"

#include <sys/socket.h>

#include <algorithm>

#include "player/live/rtmp/Loopback.h"
#include "player/live/rtmp/RtmpConnection.h"
#include "player/live/rtmp/StartThread.h"

namespace {

// Room for a full house at once: a connection that finds the queue full is retried only after a second.
constexpr int kBacklog = CRtmpServer::kMaxClients;

// An accept that fails for want of descriptors would otherwise be repeated at full speed.
constexpr std::chrono::milliseconds kPauseAfterFailure{30};

}  // namespace

bool CRtmpServer::RtmpServerStart(std::uint16_t port, CLiveSource& relay) {
    RtmpServerStop();
    m_bStop = false;
    return RtmpListen(port, relay);
}

void CRtmpServer::RtmpServerStop() {
    m_bStop = true;
    if (m_acceptThread.joinable()) {
        ShutDown(m_listener);
        m_acceptThread.join();
    }
    m_listener.Reset();
}

// Loopback only: the relay asks for no password, though the programme may need one.
bool CRtmpServer::RtmpListen(std::uint16_t port, CLiveSource& relay) {
    m_listener = ListenOnLoopback(port, kBacklog);
    if (m_listener) m_acceptThread = StartThread([this, &relay] { RtmpAcceptThread(relay); });
    return m_acceptThread.joinable();
}

void CRtmpServer::RtmpAcceptThread(CLiveSource& relay) {
    Slots slots;
    while (!m_bStop) {
        if (CFileDescriptor connection{accept4(m_listener.Get(), nullptr, nullptr, SOCK_CLOEXEC)}) {
            Admit(std::move(connection), slots, relay);
        } else if (!m_bStop) {
            std::this_thread::sleep_for(kPauseAfterFailure);
        }
    }
    // This ends every client thread, wherever it waits, and the slots join them as they go.
    for (const RtmpClientSlot& slot : slots) {
        if (slot.socket) ShutDown(slot.socket);
    }
}

void CRtmpServer::Admit(CFileDescriptor connection, Slots& slots, CLiveSource& relay) {
    const auto slot = std::ranges::find_if(slots, [](const RtmpClientSlot& each) { return !each.running; });
    if (slot == slots.end()) return;
    if (slot->thread.joinable()) slot->thread.join();

    slot->socket = std::move(connection);
    slot->running = true;
    slot->thread = StartThread([slot, &relay] { RtmpClientThread(*slot, relay); });
    if (slot->thread.joinable()) return;
    slot->running = false;
    slot->socket.Reset();
}

void CRtmpServer::RtmpClientThread(RtmpClientSlot& slot, CLiveSource& relay) {
    CRtmpConnection(slot.socket, relay).Serve();
    slot.running = false;
    // The descriptor stays until the slot is used again, so the accept thread never meets a stale one.
    ShutDown(slot.socket);
}
