#include "p2p/transport/SendWindow.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kResendAfterMs = 1500;
constexpr std::uint32_t kEarlyResendAfterMs = 500;
constexpr std::uint8_t kMaxResends = 10;

}  // namespace

CSendWindow::Work CSendWindow::NextToSend(std::uint32_t now) {
    if (!FindOverdue(now)) {
        AdvanceCursor();
        if (m_nInFlight < kTunnelWindow) return Work::kSendNew;
        if (!IsHeldUpByBase(now)) return Work::kNothing;
        m_nCursor = m_nBase;
    }
    return At(m_nCursor).resends < kMaxResends ? Work::kResend : Work::kGiveUp;
}

std::uint16_t CSendWindow::Following(std::uint16_t sequence) const {
    return Holds(sequence + 1) ? sequence + 1 : m_nBase;
}

/// Leaves the cursor on the datagram found.
bool CSendWindow::FindOverdue(std::uint32_t now) {
    std::uint16_t sequence = m_nCursor;
    for (int steps = 0; steps < m_nInFlight; sequence = Following(sequence)) {
        const Slot& slot = At(sequence);
        if (slot.inFlight && now - slot.sentAt > kResendAfterMs) {
            m_nCursor = sequence;
            return true;
        }
        steps += slot.inFlight ? 2 : 1;
    }
    return false;
}

/// Most of a full window has arrived, so its oldest datagram is probably lost.
bool CSendWindow::IsHeldUpByBase(std::uint32_t now) {
    return now - At(m_nBase).sentAt > kEarlyResendAfterMs &&
           std::ranges::count(m_slots, true, &Slot::inFlight) < kTunnelWindow / 2;
}

void CSendWindow::AdvanceCursor() {
    // The base is always in flight, so the search ends there at the latest.
    do m_nCursor = Following(m_nCursor);
    while (m_nInFlight > 0 && !At(m_nCursor).inFlight);
}

Bytes& CSendWindow::BeginDatagram() {
    Bytes& datagram = At(NextSequence()).datagram;
    datagram.clear();
    return datagram;
}

void CSendWindow::MarkSent(std::uint32_t now) {
    Slot& slot = At(NextSequence());
    slot.inFlight = true;
    slot.resends = 0;
    slot.sentAt = now;
    ++m_nInFlight;
}

ByteView CSendWindow::MarkResent(std::uint32_t now) {
    Slot& slot = At(m_nCursor);
    slot.sentAt = now;
    ++slot.resends;
    AdvanceCursor();
    return slot.datagram;
}

std::size_t CSendWindow::Acknowledge(std::uint16_t sequence) {
    Slot& slot = At(sequence);
    if (!Holds(sequence) || !slot.inFlight) return 0;
    slot.inFlight = false;
    if (sequence == m_nBase) {
        for (; m_nInFlight > 0 && !At(m_nBase).inFlight; --m_nInFlight) ++m_nBase;
        m_nCursor = m_nBase;
    }
    return slot.datagram.size();
}

std::size_t CSendWindow::AcknowledgeUpTo(std::uint16_t sequence) {
    const std::uint16_t first = m_nBase;
    const std::uint16_t distance = sequence - first;
    if (distance > kTunnelWindow) return 0;
    std::size_t bytes = 0;
    for (std::uint16_t i = 0; i <= distance; ++i) bytes += Acknowledge(first + i);
    return bytes;
}
