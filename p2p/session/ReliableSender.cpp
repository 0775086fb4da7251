/*
 * Keeps a copy of each packet sent to the server until an acknowledgement removes it. SendReliable
 * sends and queues, OnAck takes out the match, and ResendPending has to be called regularly, as
 * nothing else repeats a packet or gives it up.
 */
#include "p2p/session/ReliableSender.h"

#include "p2p/wire/ServerPackets.h"

namespace {

constexpr std::uint32_t kResendAfterMs = 2000;
// Five sends in all, and the packet is given up no sooner than 10 seconds after the first; a
// keepalive gets 12 sends and 24 seconds.
constexpr int kResends = 4;
// Losing the server ends the session, so it gets longer to come back.
constexpr int kKeepaliveResends = 11;

}  // namespace

void CReliableSender::SendReliable(Bytes packet) {
    m_send(packet);
    const PacketHeader header = ParsePacketHeader(packet).value_or(PacketHeader{});
    m_pendingSends.push_back(
        {.header = header, .packet = std::move(packet), .sentAt = m_clock.GetTickCount()});
}

bool CReliableSender::ResendPending(const GiveUp& giveUp) {
    // By index, because a give-up may send further packets.
    for (std::size_t i = 0; i < m_pendingSends.size();) {
        PendingPacket& pending = m_pendingSends[i];
        // Unsigned subtraction survives the wrap of the tick count: from 0xFFFF'FF00 to
        // 0x0000'0800 is 2304 ms.
        const bool overdue = m_clock.GetTickCount() - pending.sentAt > kResendAfterMs;
        const int limit = pending.header.command == PacketCommand::kKeepalive ? kKeepaliveResends : kResends;
        if (overdue && pending.resends == limit) {
            // Moved out and erased before the call, since a packet queued by the give-up may
            // reallocate the list and leave the reference dangling. The index stays, because the
            // next packet has slid into its place.
            const PendingPacket lost = std::move(pending);
            m_pendingSends.erase(m_pendingSends.begin() + static_cast<std::ptrdiff_t>(i));
            if (!giveUp({lost.header, ByteView(lost.packet).subspan(kPacketHeaderBytes)})) return false;
        } else {
            if (overdue) Resend(pending);
            ++i;
        }
    }
    return true;
}

void CReliableSender::Resend(PendingPacket& pending) {
    const PacketCommand command = pending.header.command;
    if (command == PacketCommand::kViewerLogin || command == PacketCommand::kSourceLogin)
        CountLoginResend(pending.packet);
    pending.sentAt = m_clock.GetTickCount();
    ++pending.resends;
    m_send(pending.packet);
}

// Removes the oldest match only, so two waiting reports with the same marker need two answers.
// Callers use a false result to drop duplicate replies.
bool CReliableSender::OnAck(PacketCommand command, std::uint8_t marker) {
    const auto answered = std::ranges::find_if(m_pendingSends, [&](const PendingPacket& pending) {
        return pending.header.command == command && pending.header.marker == marker;
    });
    if (answered == m_pendingSends.end()) return false;
    m_pendingSends.erase(answered);
    return true;
}

bool CReliableSender::IsPending(PacketCommand command) const {
    return std::ranges::any_of(
        m_pendingSends, [&](const PendingPacket& pending) { return pending.header.command == command; });
}
