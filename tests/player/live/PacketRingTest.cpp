/*
 * Writes one-letter packets into a ring and reads them back through a cursor that stays behind
 * while new generations begin. What the reader gets shows whether it finished the old generation
 * or went straight to the new one.
 */
#include "player/live/PacketRing.h"

#include <gtest/gtest.h>

namespace {

/// Each letter is a packet, and a bar begins a generation.
void Write(CPacketRing& ring, std::string_view script) {
    for (const char& step : script) {
        if (step == '|') {
            ring.NewGeneration();
        } else {
            ring.Push(AsBytes({&step, 1}));
        }
    }
}

std::string ReadAll(const CPacketRing& ring, RingCursor& cursor) {
    std::string packets;
    while (!ring.Peek(1, cursor).empty()) packets += AsText(ring.Read(1, cursor));
    return packets;
}

TEST(PacketRing, AReaderFinishesOnlyAShortAndIntactRestOfTheOldGeneration) {
    // A new generation overwrites the ring from its start, so a reader that had got no further
    // than "a" finds its rest damaged by XY. The 255 bars put the change where a count kept in one
    // byte would wrap, and it must still pass for the next generation.
    const struct {
        std::string read, thenWritten, expected;
    } cases[] = {
        {"abc", "de|XY", "deXY"},  {"abc", "def|XY", "XY"}, {"abc", "de|XYZ", "XYZ"},
        {"a", "bc|XY", "XY"},      {"abc", "d|X|Y", "Y"},   {std::string(255, '|') + "abc", "d|X", "dX"},
        {"abcdefgh", "ij|X", "X"},  // The ring has room for eight.
    };
    for (const auto& [read, thenWritten, expected] : cases) {
        CPacketRing ring;
        ring.Create(40, "video");
        RingCursor cursor;
        Write(ring, read);
        ReadAll(ring, cursor);
        Write(ring, thenWritten);
        EXPECT_EQ(ReadAll(ring, cursor), expected) << thenWritten;
    }
}

TEST(PacketRing, APacketTooLongOrACursorInsideOneHoldsTheReaderUntilTheNextGeneration) {
    CPacketRing ring;
    ring.Create(40, "video");
    ring.Push(Bytes(20, 0x7F));
    // The second cursor points among the 0x7F bytes, which read as a length would go far beyond
    // the ring.
    for (RingCursor cursor : {RingCursor{}, RingCursor{.offset = 5}}) {
        CPacketRing later = ring;
        EXPECT_EQ(ReadAll(later, cursor), "");
        Write(later, "|XYZ");
        EXPECT_EQ(ReadAll(later, cursor), "XYZ");
    }
}

}  // namespace
