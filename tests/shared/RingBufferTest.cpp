/*
 * Tests a ring of 100 bytes that stores records whole, each behind a prefix. The fixed cases cover
 * the limits where the writer meets the end or the reader, and the last test compares the ring
 * with a deque over many random steps.
 */
#include "shared/RingBuffer.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

namespace {

constexpr std::size_t kCapacity = 100;

class RingBuffer : public testing::Test {
protected:
    RingBuffer() { m_ring.Create(kCapacity, "test"); }

    bool Push(std::size_t length) { return m_ring.Push(Bytes(length, 7)); }
    // Without a destination Pop still removes the record and returns its length.
    std::size_t Discard(std::size_t maxLength = kCapacity) { return m_ring.Pop(nullptr, maxLength); }

    CRingBuffer m_ring;
};

TEST_F(RingBuffer, StopsShortOfTheEndAndOfTheReader) {
    EXPECT_FALSE(Push(0));
    EXPECT_FALSE(Push(kCapacity - 5));
    EXPECT_TRUE(Push(kCapacity - 6));

    m_ring.Clear();
    ASSERT_TRUE(Push(36) && Push(50));
    ASSERT_EQ(Discard(), 36);
    // Fewer than 14 bytes are free behind the 50, so the record must wrap to the front. There it
    // has to stop short of the unread 50: 35 is one byte too many, 34 fits.
    EXPECT_FALSE(Push(35));
    EXPECT_TRUE(Push(34));
}

TEST_F(RingBuffer, ARecordTooLongToTakeStaysFirstInLine) {
    ASSERT_TRUE(Push(20) && Push(5));
    // One byte short of the first record; the 5 behind it must not be given out instead.
    EXPECT_EQ(Discard(19), 0);
    EXPECT_EQ(Discard(20), 20);
    EXPECT_EQ(Discard(), 5);
}

TEST_F(RingBuffer, AWrapWithNothingBehindItGivesNoStaleRecord) {
    ASSERT_TRUE(Push(80));
    ASSERT_EQ(Discard(), 80);
    // Fewer than 20 bytes are free behind the old record, so 30 fit only at the front. Nothing is
    // pushed after the question, and the reader must not find old bytes there.
    ASSERT_TRUE(m_ring.HasSpace(30));
    EXPECT_EQ(Discard(), 0);
}

TEST_F(RingBuffer, WithoutStorageItIsEmptyAndFull) {
    ASSERT_TRUE(Push(10));
    m_ring.Free();
    EXPECT_EQ(Discard(), 0);
    EXPECT_FALSE(Push(1));
}

TEST_F(RingBuffer, BehavesAsAQueueUnderRandomUse) {
    // The fixed seed repeats the same steps in each run, so a failure can be reproduced.
    std::mt19937 random(1);
    std::deque<Bytes> model;
    for (int step = 0; step < 20'000; ++step) {
        const Bytes record(1 + random() % 40, static_cast<std::uint8_t>(step));
        if (random() % 2) {
            const bool fits = m_ring.HasSpace(CRingBuffer::kPrefixBytes + record.size());
            // An empty ring must take a record of 1 to 40 bytes wherever its positions stand.
            ASSERT_TRUE(fits || !model.empty());
            // Leaves a quarter of the questions without a push, so that asking alone is shown to
            // do no harm.
            if (random() % 4 == 0) continue;
            ASSERT_EQ(m_ring.Push(record), fits);
            if (fits) model.push_back(record);
        } else {
            Bytes taken;
            m_ring.Pop(&taken, kCapacity);
            ASSERT_EQ(taken, model.empty() ? Bytes() : model.front());
            if (!model.empty()) model.pop_front();
        }
    }
}

}  // namespace
