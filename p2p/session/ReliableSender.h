#pragma once

#include <functional>

#include "p2p/wire/Packet.h"
#include "platform/Clock.h"

/// Sends packets to the server again and again until it acknowledges them, which it does with a packet
/// of the same command and marker.
class CReliableSender {
public:
    using Send = std::function<void(ByteView packet)>;
    /// Told of a packet that was never acknowledged; false when that is the end of the session.
    using GiveUp = std::function<bool(const Packet& packet)>;

    CReliableSender(const CClock& clock, Send send)
        : m_clock(clock),
          m_send(std::move(send)),
          m_nSendSeq(static_cast<std::uint8_t>(clock.GetTickCount())) {}

    /// The marker for the next packet.
    std::uint8_t NextSequence() { return m_nSendSeq++; }
    void SendReliable(Bytes packet);
    /// False as soon as a give-up says so.
    bool ResendPending(const GiveUp& giveUp);
    /// True when such a packet was waiting.
    bool OnAck(PacketCommand command, std::uint8_t marker);
    bool IsPending(PacketCommand command) const;

private:
    struct PendingPacket {
        PacketHeader header;
        Bytes packet;
        std::uint32_t sentAt = 0;
        int resends = 0;
    };

    void Resend(PendingPacket& pending);

    const CClock& m_clock;
    Send m_send;
    std::uint8_t m_nSendSeq;
    std::vector<PendingPacket> m_pendingSends;
};
