/*
 * Stores packets one behind the other in a fixed buffer, each after its length. A new generation
 * only moves the end back to the start, so old packets stay readable until new ones overwrite
 * them. Readers keep their own cursors, and Peek decides whether a cursor may go on in the old
 * generation or has to jump to the new one. Callers must keep writers and readers apart.
 */
#include "player/live/PacketRing.h"

#include "shared/ByteReader.h"
#include "shared/ByteWriter.h"

namespace {

constexpr std::size_t kLengthSize = 4;

// A reader finishes the old generation only while both its rest and the new one are shorter than this.
constexpr std::size_t kFewPackets = 3;

}  // namespace

void CPacketRing::Create(std::size_t capacity, std::string_view name) {
    *this = {};
    m_name = name;
    m_buffer.resize(capacity);
}

bool CPacketRing::Push(ByteView packet) {
    // With 100 bytes and the end at 90, a packet of 6 just fits, since its length takes 4.
    if (m_end + kLengthSize + packet.size() > m_buffer.size()) return false;
    CByteWriter(m_buffer).PatchU32Le(m_end, packet.size());
    std::ranges::copy(packet, m_buffer.data() + m_end + kLengthSize);
    m_end += kLengthSize + packet.size();
    ++m_packetCount;
    return true;
}

void CPacketRing::NewGeneration(bool empty) {
    // An end of 0 leaves no offset that could count as intact.
    m_previousEnd = empty ? 0 : m_end;
    m_end = 0;
    m_packetCount = 0;
    ++m_generation;
}

ByteView CPacketRing::Peek(std::size_t maximum, RingCursor& cursor) const {
    if (cursor.generation != m_generation && !MayFinishPreviousGeneration(cursor))
        cursor = StartOfGeneration();
    const ByteView packet =
        PacketAt(cursor.offset, cursor.generation == m_generation ? m_end : m_previousEnd);
    // A packet that is too long looks like none, and Read then leaves the cursor in front of it.
    return packet.size() <= maximum ? packet : ByteView();
}

ByteView CPacketRing::Read(std::size_t maximum, RingCursor& cursor) const {
    const ByteView packet = Peek(maximum, cursor);
    if (!packet.empty()) cursor.offset += kLengthSize + packet.size();
    return packet;
}

std::size_t CPacketRing::CountPackets(std::size_t from, std::size_t to) const {
    std::size_t count = 0;
    // Each step moves on by at least the length field, so the loop ends even where no packet can
    // be read.
    for (std::size_t offset = from; offset < to; offset += kLengthSize + PacketAt(offset, to).size()) ++count;
    return count;
}

bool CPacketRing::MayFinishPreviousGeneration(RingCursor cursor) const {
    // The cast makes generation 0 follow 255.
    const bool isPrevious = static_cast<std::uint8_t>(cursor.generation + 1) == m_generation;
    // The new generation has written everything below m_end, so only what lies from there to the
    // old end is still whole.
    const bool isIntact = cursor.offset >= m_end && cursor.offset < m_previousEnd;
    return isPrevious && isIntact && m_packetCount < kFewPackets &&
           CountPackets(cursor.offset, m_previousEnd) < kFewPackets;
}

// Bounded, because a reader that slept through exactly 256 generations points into the middle of a packet.
ByteView CPacketRing::PacketAt(std::size_t offset, std::size_t end) const {
    CByteReader in(ByteView(m_buffer).first(end));
    in.Skip(offset);
    return in.Take(in.U32Le());
}
