/*
 * Checks which block a session asks of which peer, and how it passes on, stores and skips data. A
 * test builds a stage, adds puppet peers, lets them say where they stand and looks at the requests
 * they hear; then they answer with pattern bytes, fall silent or refuse. Where the session acts by
 * the clock rather than on a packet, the test has to run the stage for a while first.
 */
#include "tests/p2p/Helpers.h"

namespace {

using testing::ElementsAre;
using testing::Field;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

constexpr std::uint16_t kRate = 16;
// A block is 128 times the rate given to Start(), here 2048 bytes, and the request positions
// expected below follow from that.
constexpr std::uint32_t kBlock = 128 * kRate;
constexpr std::uint32_t kStart = 10 * kBlock;
constexpr std::uint32_t kFarAhead = 1000 * kBlock;

auto Starts(std::uint32_t position) {
    return Field(&WantedBlock::start, position);
}

/// A live viewer that has been given the stream header already.
struct Live : CStage {
    explicit Live(const StagePlan& plan = {}, std::uint32_t start = kStart) : CStage(plan) {
        Start(start, kRate);
        session->Init(0, nullptr, 10);
        session->SetFormat("head", 4);
        // The stream header is read here so that what Consume() returns later begins with the byte
        // at `start`.
        std::array<char, 4> header{};
        session->ReadData(header.data(), 1);
    }

    /// A peer that is idle is asked as soon as it says where it stands.
    std::vector<WantedBlock> Offer(CPuppet& peer, std::uint32_t position = kFarAhead) {
        peer.Say(BuildStatus(100, position));
        return TakeRequests(peer);
    }
};

TEST(Blocks, BlocksThatComeEarlyArePassedOnAtOnceAndStoredInOrder) {
    Live stage;
    CPuppet& first = stage.AddFeeder(2, kFarAhead);
    ASSERT_THAT(stage.Offer(first), ElementsAre(Starts(kStart)));
    CPuppet& second = stage.AddFeeder(3, kFarAhead, 1);
    ASSERT_THAT(stage.Offer(second), ElementsAre(Starts(kStart + kBlock)));
    CPuppet& customer = stage.AddCustomer();
    customer.Say(BuildBlockRequest({{kStart + kBlock, kBlock}, false, CStage::kChannel}));

    // The second block arrives while the first is missing. The customer gets it at once, but the
    // reader is told of nothing until the hole is filled.
    SendBlock(second, {kStart + kBlock, kBlock});
    SendBlock(second, {kStart + 2 * kBlock, 100});
    SendBlock(second, {kStart + 2 * kBlock + 101, 100});  // Continues nothing.
    EXPECT_EQ(TakeData(customer), Pattern(kBlock, kStart + kBlock));
    EXPECT_EQ(stage.session.newDataCalls, 0);

    // The 50 surplus bytes overlap what is stored already, and the reader then gets 2 * 2048 + 100
    // = 4196 bytes in one run.
    SendBlock(first, {kStart, kBlock + 50});  // More than was asked for.
    EXPECT_EQ(stage.session.newDataCalls, 1);
    EXPECT_EQ(Consume(stage.session, 9999), Pattern(2 * kBlock + 100, kStart));
}

TEST(Blocks, TheBlockThatHoldsUpTheStreamIsTakenAwayAfterSevenCounts) {
    Live stage;
    CPuppet& slow = stage.AddFeeder(2, kFarAhead);
    ASSERT_THAT(stage.Offer(slow), SizeIs(1));
    SendBlock(slow, {kStart, 10});
    Consume(stage.session, 10);
    CPuppet& fast = stage.AddFeeder(3, kStart, 1);

    // Each block that the fast peer delivers counts as overtaking the stalled one. The limit of 30
    // ends the loop should no cancel come.
    int overtakings = 0;
    while (slow.Take(PacketCommand::kCancel).empty() && overtakings < 30) {
        for (const WantedBlock& wanted : stage.Offer(fast, kStart)) SendBlock(fast, wanted), ++overtakings;
    }
    EXPECT_EQ(overtakings, 7);
    const auto again = TakeRequests(slow);
    ASSERT_THAT(again, ElementsAre(Starts(kStart + 10)))
        << "it still ranks first, and only the rest is asked for";
    EXPECT_EQ(again[0].length, kBlock - 10);
}

TEST(Blocks, PeersAreRankedBySpeedAndTheFastestIsKeptBusy) {
    Live stage;
    // The peers join as 2, 3, 4 and have to be listed as 3, 4, 2, so the order of arrival cannot
    // pass for a ranking.
    stage.AddFeeder(2, kStart - 1, 0);
    CPuppet& fastest = stage.AddFeeder(3, kFarAhead, 40);
    stage.AddFeeder(4, kFarAhead, 20);
    stage.RunFor(1s);
    const std::string page = stage.session.Page(0);
    EXPECT_LT(page.find(":3="), page.find(":4="));
    EXPECT_LT(page.find(":4="), page.find(":2="));
    EXPECT_THAT(TakeRequests(fastest), SizeIs(2));
}

TEST(Blocks, TheSlowestOfManyMakesRoomForAnUntriedCandidate) {
    Live stage;
    stage.session->Init(0, nullptr, 1 << 16 | 10);
    CPuppet& fastest = stage.AddFeeder(10, kFarAhead);
    for (const std::uint32_t orderId : {11, 12, 13}) stage.AddFeeder(orderId, kFarAhead, 50);
    CPuppet& slowest = stage.AddFeeder(14, 0, 0);
    CPuppet& spare = stage.ListPeer(15);
    stage.RunFor(2s);
    ASSERT_FALSE(spare.IsConnected()) << "nothing is changed while too little arrives";

    // These packets answer no request, yet their 80'000 bytes count as arriving data, and that is
    // what lets the slowest peer be replaced.
    fastest.Say(CPacketBuilder(PacketCommand{150}).Append(Bytes(40'000)).Finish());
    fastest.Say(CPacketBuilder(PacketCommand{150}).Append(Bytes(40'000)).Finish());
    stage.RunFor(2s);
    EXPECT_FALSE(slowest.IsConnected());
    EXPECT_TRUE(spare.IsConnected());
    EXPECT_THAT(stage.session.Page(4), HasSubstr("速度太慢"));
}

TEST(Blocks, AViewerStopsAtFourFifthsOfItsRingButARelayGoesOn) {
    // Nothing is read here, so a viewer's ring fills up and it stops asking after 122 blocks, 122
    // * 2048 = 249'856 bytes. The account "*" goes on without a reader; its count is capped at 200
    // because a round may deliver more than one block.
    for (const auto& [account, expected] : {std::pair{"pw", 122}, {"*", 200}}) {
        Live stage({.account = account});
        CPuppet& feeder = stage.AddFeeder(2, kFarAhead);
        int blocks = 0;
        for (int round = 0; round < 200; ++round) {
            for (const WantedBlock& wanted : stage.Offer(feeder)) SendBlock(feeder, wanted), ++blocks;
            stage.RunFor(100ms);
        }
        EXPECT_EQ(std::min(blocks, 200), expected) << account;
    }
}

TEST(Blocks, OnlyAFeedersRefusalMakesUsSkipAhead) {
    Live stage;
    CPuppet& feeder = stage.AddFeeder(2, kStart);
    CPuppet& latecomer = stage.AddCustomer();
    // The latecomer sends this twice, unasked and then as an answer, and neither may move the
    // session: the feeder's ten bytes at `kStart` are still accepted and read afterwards.
    const Bytes refusal = BuildRefusal({.restartAt = 50 * kBlock, .oldestHeld = 40 * kBlock});
    latecomer.Say(refusal);  // Unasked.
    stage.Offer(latecomer);
    stage.RunFor(2s);
    ASSERT_THAT(TakeRequests(latecomer), SizeIs(1)) << "it is ahead, and we have room for its help";
    latecomer.Say(refusal);
    SendBlock(feeder, {kStart, 10});
    EXPECT_EQ(Consume(stage.session, 10), Pattern(10, kStart));

    // Earlier requests are dropped so that the one matched below can only be the response to the
    // feeder's refusal.
    feeder.heard.clear();
    feeder.Say(refusal);
    EXPECT_THAT(TakeRequests(feeder),
                ElementsAre(testing::AllOf(Starts(50 * kBlock), Field(&WantedBlock::first, true))));
}

TEST(Blocks, WithoutFeedersALatecomersRefusalMakesUsSkipAhead) {
    Live stage;
    CPuppet& latecomer = stage.AddCustomer();
    stage.Offer(latecomer);
    stage.RunFor(2s);
    ASSERT_THAT(TakeRequests(latecomer), SizeIs(1));
    // With no feeder on the stage the latecomer's word counts, and the next request starts at 50 *
    // 2048 = 102'400.
    latecomer.Say(BuildRefusal({.restartAt = 50 * kBlock, .oldestHeld = 40 * kBlock}));
    stage.RunFor(1s);
    EXPECT_THAT(TakeRequests(latecomer), ElementsAre(Starts(50 * kBlock)));
}

TEST(Blocks, AViewerToldToBeginBeforeANewStreamHeaderMovesOnToIt) {
    Live stage;
    CPuppet& feeder = stage.AddFeeder(2, kFarAhead);
    stage.Offer(feeder);
    // The restart lies just one block further on. The first Offer() has taken the earlier request,
    // so the second returns only what is asked after the refusal.
    feeder.Say(BuildRefusal({.restartAt = kStart + kBlock, .oldestHeld = 0}));
    EXPECT_THAT(stage.Offer(feeder), ElementsAre(Starts(kStart + kBlock)));
}

TEST(Blocks, ARefusalNamesAPlaceThatIsStillHeld) {
    CStage stage({.source = true});
    stage.AcceptLogin(5000);
    stage.session->Start(1);
    stage.session->SetFormat("head", 4);
    // The stream starts at 5000 with 4 bytes of header, so the key frames lie at 5004, 15'004 and
    // 25'004 and the end at 35'004. Only the last 19'199 bytes are held, from 15'805 on, which
    // leaves 25'004 as the one key frame to restart at.
    for (int i = 0; i < 3; ++i) stage.session->SendData(Pattern(10'000).data(), 10'000, QLM_DATA_KEY_FRAME);
    CPuppet& customer = stage.AddCustomer();
    customer.Say(BuildBlockRequest({{6000, 128}, false, CStage::kChannel}));
    EXPECT_THAT(customer.Take(PacketCommand::kRefusal),
                ElementsAre(BuildRefusal({.restartAt = 25'004, .oldestHeld = 35'004 - 19'199})));
}

TEST(Blocks, APeerThatHasNotWrappedYetIsUnderstood) {
    Live stage({}, 0xC000'0010);
    CPuppet& feeder = stage.AddFeeder(2, 0xC000'0010);
    // The request names a position 0x7FFF'FFFF below the one the session started at. Data that the
    // peer sends under the higher number must still land in the same place.
    ASSERT_THAT(stage.Offer(feeder, 0xC000'0010), ElementsAre(Starts(0x4000'0011)));
    SendBlock(feeder, {0xC000'0010, 10});
    EXPECT_EQ(Consume(stage.session, 10), Pattern(10, 0xC000'0010));
}

TEST(Blocks, APeerCanTieUpOnlyAFewAnswers) {
    Live stage;
    CPuppet& greedy = stage.AddCustomer();
    // Of a thousand equal requests, one of them cancelled, just seven are answered when ten bytes
    // arrive, which gives 70 bytes.
    for (int i = 0; i < 1000; ++i)
        greedy.Send(BuildBlockRequest({{kStart, kMaxRequestBytes}, false, CStage::kChannel}));
    greedy.Say(BuildCancel({kStart, kMaxRequestBytes}));
    CPuppet& feeder = stage.AddFeeder(2, kFarAhead);
    stage.Offer(feeder);
    SendBlock(feeder, {kStart, 10});
    EXPECT_THAT(TakeData(greedy), SizeIs(7 * 10));

    greedy.Say(BuildBlockRequest({{kStart, 10}, false, CStage::kChannel + 1}));
    EXPECT_FALSE(greedy.IsConnected()) << "another programme";
}

TEST(Blocks, APeerThatAnswersPingsButNoRequestsCannotHoldAFileForEver) {
    // With 1 block there is no other that could overtake the stalled request, so counting
    // overtakings cannot free it; 30 blocks cover the case where others go past. The staller ranks
    // above the honest peer and reports every second, so silence cannot give it away either.
    for (const std::uint32_t blocks : {1, 30}) {
        CStage stage;
        stage.session->SendData("/tmp/", 0, QLM_FOLDER_TEMPORARY);
        constexpr std::uint32_t kLargeBlock = 128'000;
        const std::uint32_t total = blocks * kLargeBlock;
        stage.Start(total, 1000, "a.flv");
        CPuppet& staller = stage.AddFeeder(2, total, 200);
        staller.Say(BuildStatus(100, total));
        CPuppet& honest = stage.AddFeeder(3, total, 1);

        Bytes read;
        for (int second = 0; second < 150 && read.size() < total; ++second) {
            staller.Send(BuildStatus(100, total));
            honest.Send(BuildStatus(100, total));
            stage.RunFor(1s);
            for (const WantedBlock& wanted : TakeRequests(honest)) SendBlock(honest, wanted);
            CByteWriter(read).Append(Consume(stage.session, total));
        }
        EXPECT_TRUE(read == Pattern(total)) << read.size() << " of " << total;
    }
}

TEST(Blocks, TheBlockThatTheReaderWaitsForIsFetchedHoweverFarAheadTheRestIs) {
    CStage stage;
    stage.session->SendData("/tmp/", 0, QLM_FOLDER_TEMPORARY);
    // A block is 2'176'000 bytes, so while one peer is busy with block 0 the next block already
    // begins more than two megabytes ahead of the reader, and the second peer is asked for
    // nothing.
    constexpr std::uint32_t kHugeBlock = 128 * 17'000;
    stage.Start(10 * kHugeBlock, 17'000, "a.flv");
    CPuppet& leaving = stage.AddFeeder(2, 10 * kHugeBlock);
    leaving.Say(BuildStatus(100, std::nullopt));
    ASSERT_THAT(TakeRequests(leaving), ElementsAre(Starts(0)));
    CPuppet& staying = stage.AddFeeder(3, 10 * kHugeBlock, 1);
    staying.Say(BuildStatus(100, std::nullopt));
    EXPECT_THAT(TakeRequests(staying), IsEmpty()) << "two megabytes ahead is enough";
    EXPECT_EQ(
        stage.simulation.RunUntil([&] { return !staying.heard.empty(); }, 2s) ? staying.heard.back()[0] : 0,
        100);

    // Hanging up gives block 0 back. The reader is waiting for exactly that one, so the idle peer
    // is now asked for it.
    leaving.HangUp();
    stage.RunFor(2s);
    EXPECT_THAT(TakeRequests(staying), ElementsAre(Starts(0)));
}

}  // namespace
