#include "player/live/rtmp/RtmpServer.h"

#include <fcntl.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "player/live/rtmp/Loopback.h"
#include "player/live/rtmp/OwnConnection.h"
#include "player/live/rtmp/RtmpConnection.h"
#include "player/live/rtmp/StartThread.h"

namespace {

// Room for a full house at once: a connection that finds the queue full is retried only after a second.
constexpr int kBacklog = CRtmpServer::kMaxClients;

// An accept that fails for want of descriptors would otherwise be repeated at full speed.
constexpr std::chrono::milliseconds kPauseAfterFailure{30};

/// How often the accept thread looks for stalled connections: often enough that none of them outlives
/// its limit by much.
std::chrono::milliseconds WatchPeriod(std::chrono::milliseconds stallLimit) {
    return std::clamp(stallLimit / 10, std::chrono::milliseconds(10), std::chrono::milliseconds(250));
}

bool WaitForConnection(const CFileDescriptor& listener, std::chrono::milliseconds limit) {
    pollfd watch{.fd = listener.Get(), .events = POLLIN};
    return poll(&watch, 1, static_cast<int>(limit.count())) > 0;
}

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
    // So that a connection that is gone by the time it is accepted holds nothing up.
    if (m_listener) fcntl(m_listener.Get(), F_SETFL, O_NONBLOCK);
    if (m_listener) m_acceptThread = StartThread([this, &relay] { RtmpAcceptThread(relay); });
    return m_acceptThread.joinable();
}

void CRtmpServer::RtmpAcceptThread(CLiveSource& relay) {
    Slots slots;
    const std::chrono::milliseconds period = WatchPeriod(m_stallLimit);
    while (!m_bStop) {
        if (WaitForConnection(m_listener, period)) {
            std::uint16_t fromPort = 0;
            if (CFileDescriptor connection = AcceptOnLoopback(m_listener, fromPort)) {
                Admit(std::move(connection), COwnConnection::IsOwn(fromPort), slots, relay);
            } else if (errno != EAGAIN && !m_bStop) {
                std::this_thread::sleep_for(kPauseAfterFailure);
            }
        }
        CloseStalled(slots);
    }
    // This ends every client thread, wherever it waits, and the slots join them as they go.
    for (const RtmpClientSlot& slot : slots) {
        if (slot.socket) ShutDown(slot.socket);
    }
}

// Our own connections may also take the places that others leave free.
void CRtmpServer::Admit(CFileDescriptor connection, bool own, Slots& slots, CLiveSource& relay) const {
    const std::span<RtmpClientSlot> all(slots);
    RtmpClientSlot* slot = own ? FreeSlot(all.subspan(kMaxClients)) : nullptr;
    if (!slot) slot = FreeSlot(all.first(kMaxClients));
    if (!slot) return;
    if (slot->thread.joinable()) slot->thread.join();

    slot->socket = std::move(connection);
    slot->deadline.Disarm();
    slot->running = true;
    slot->thread =
        StartThread([slot, &relay, limit = m_stallLimit] { RtmpClientThread(*slot, relay, limit); });
    if (slot->thread.joinable()) return;
    slot->running = false;
    slot->socket.Reset();
}

CRtmpServer::RtmpClientSlot* CRtmpServer::FreeSlot(std::span<RtmpClientSlot> slots) {
    const auto slot = std::ranges::find_if(slots, [](const RtmpClientSlot& each) { return !each.running; });
    return slot == slots.end() ? nullptr : &*slot;
}

void CRtmpServer::RtmpClientThread(RtmpClientSlot& slot, CLiveSource& relay,
                                   std::chrono::milliseconds limit) {
    CRtmpConnection(slot.socket, relay, slot.deadline, limit).Serve();
    slot.running = false;
    // The descriptor stays until the slot is used again, so the accept thread never meets a stale one.
    ShutDown(slot.socket);
}

// Shutting the socket down ends whatever its thread waits for, and so the thread.
void CRtmpServer::CloseStalled(Slots& slots) {
    const CStallDeadline::Clock::time_point now = CStallDeadline::Clock::now();
    for (RtmpClientSlot& slot : slots) {
        if (slot.running && slot.deadline.HasPassed(now)) {
            slot.deadline.Disarm();
            ShutDown(slot.socket);
        }
    }
}
