#pragma once

#include <array>
#include <optional>

#include "shared/Bytes.h"

/// The most datagrams of a tunnel that may be on their way.
constexpr std::uint16_t kTunnelWindow = 60;
/// More than a window's worth, and a divisor of the 65536 sequence numbers, so that no two datagrams
/// of one window share a slot.
constexpr std::size_t kTunnelSlots = 64;

/// The datagrams that a tunnel has sent and may have to send again. Sequence numbers wrap at 16 bits.
class CSendWindow {
public:
    enum class Work { kNothing, kSendNew, kResend, kGiveUp };

    Work NextToSend(std::uint32_t now);

    std::uint16_t NextSequence() const { return m_nBase + m_nInFlight; }
    /// The slot in which to build the datagram with the next sequence number; it is empty.
    Bytes& BeginDatagram();
    void MarkSent(std::uint32_t now);
    /// After NextToSend asked for a resend: the datagram to send.
    ByteView MarkResent(std::uint32_t now);

    /// The datagram's size, or 0 when it was not in flight.
    std::size_t Acknowledge(std::uint16_t sequence);
    /// The same for all up to and including the sequence number.
    std::size_t AcknowledgeUpTo(std::uint16_t sequence);

private:
    struct Slot {
        Bytes datagram;
        bool inFlight = false;
        std::uint8_t resends = 0;
        std::uint32_t sentAt = 0;
    };

    Slot& At(std::uint16_t sequence) { return m_slots[sequence % kTunnelSlots]; }
    bool Holds(std::uint16_t sequence) const {
        return static_cast<std::uint16_t>(sequence - m_nBase) < m_nInFlight;
    }
    std::uint16_t Following(std::uint16_t sequence) const;
    bool FindOverdue(std::uint32_t now);
    bool IsHeldUpByBase(std::uint32_t now);
    void AdvanceCursor();

    std::array<Slot, kTunnelSlots> m_slots;
    /// The oldest datagram that is not acknowledged, and how many were sent from there on.
    std::uint16_t m_nBase = 0;
    std::uint16_t m_nInFlight = 0;
    /// Where the search for a resend begins.
    std::uint16_t m_nCursor = 0;
};
