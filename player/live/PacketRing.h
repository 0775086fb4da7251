#pragma once

#include <string>

#include "shared/Bytes.h"

/// A reader's place in a CPacketRing.
struct RingCursor {
    std::uint32_t offset = 0;
    std::uint8_t generation = 0;
};

/// Length-prefixed packets that any number of readers share, each with a cursor of its own. A new
/// generation writes from the start again; what it has not overwritten yet stays readable.
/// It has no lock of its own.
class CPacketRing {
public:
    void Create(std::size_t capacity, std::string_view name);

    /// False, and nothing stored, when the packet does not fit behind the end.
    bool Push(ByteView packet);
    /// With `empty`, no reader may finish the generation that ends here.
    void NewGeneration(bool empty = false);

    /// The next packet, valid until the ring changes; empty when there is none or it is longer than
    /// `maximum`. A cursor that has fallen behind moves to the start of the current generation.
    ByteView Peek(std::size_t maximum, RingCursor& cursor) const;
    /// The same, and the cursor moves past the packet.
    ByteView Read(std::size_t maximum, RingCursor& cursor) const;

    std::size_t CountPackets(std::size_t from, std::size_t to) const;
    std::uint8_t GetGeneration() const { return m_generation; }
    RingCursor StartOfGeneration() const { return {.generation = m_generation}; }

private:
    bool MayFinishPreviousGeneration(RingCursor cursor) const;
    ByteView PacketAt(std::size_t offset, std::size_t end) const;

    std::string m_name;  ///< for identification only
    Bytes m_buffer;
    std::size_t m_end = 0;
    std::size_t m_previousEnd = 0;
    std::size_t m_packetCount = 0;
    std::uint8_t m_generation = 0;
};
