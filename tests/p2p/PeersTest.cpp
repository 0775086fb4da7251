/*
 * Drives a session through simulated puppets that play its server, its feeders and its customers.
 * The fixture starts the session at position 0x1000 before each test. A test then adds puppets,
 * lets them send hand-written packets and moves the simulated clock on. It judges the outcome by
 * who is still connected, what the puppets heard and what the session's text pages show. The order
 * of the Say and RunFor calls is part of each test, since the timeouts run on simulated time.
 */
#include "tests/p2p/Helpers.h"

namespace {

using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;

struct Peers : testing::Test, CStage {
    Peers() { Start(0x1000, 200); }

    /// Time passes, and the peer stays alive.
    void RunWith(CPuppet& peer, std::chrono::seconds duration) {
        // One status goes out per simulated second, and for this peer alone, so the other puppets
        // in a test fall silent for the same span.
        for (; duration > 0s; --duration) {
            peer.Send(BuildStatus(100, std::nullopt));
            RunFor(1s);
        }
    }
};

TEST_F(Peers, TheProbesGiveTheSpeedClass) {
    CPuppet& peer = ListPeer(3);
    RunFor(1s);
    peer.Say(BuildAccept({.position = 0x1000 + 3 * 25'600, .orderId = 3}));
    peer.Say(Wire("1C 74 08 00  05000000 DC0F0000"));
    EXPECT_THAT(session.Page(0), HasSubstr("\r\n*0.0.0.3:3=0.0 KB <0/3> 3-0-0/0\r\n"));
}

TEST_F(Peers, DataFlowsOnlyFromLowerOrderIdsToHigher) {
    EXPECT_FALSE(AddFeeder(kOrderId + 1, 0x1000).IsConnected());
    CPuppet& customer = AddCustomer();
    EXPECT_EQ(session.Page(3), ">0.0.0.4:30\t0.0/0.0 KBps <0/>\r\n");

    // 0x1F gives the session order id 31, which it passes on to its customer. The customer then
    // claims 0x1E, which is 30 and so lower than its feeder's, and is cut off.
    server.Say(Wire("1D BD 0C 00  01000000 55000000 1F000000"));
    EXPECT_THAT(customer.Take(PacketCommand::kOrderId), testing::ElementsAre(Wire("1C C0 04 00  1F000000")));
    customer.Say(Wire("1C C0 04 00  1E000000"));
    EXPECT_FALSE(customer.IsConnected());
    EXPECT_FALSE(AddCustomer(kSelf.userId).IsConnected()) << "it is ourselves";
}

TEST_F(Peers, NothingIsServedBeforeAHelloIsAccepted) {
    session->SetFormat("head", 4);
    CPuppet& stranger = AddPuppet();
    stranger.Connect({host.Address(), kTcpPort});
    // 45 rounds of 800 ms make 36 simulated seconds. The stranger talks in each round, so it is
    // not silence that costs it its place.
    for (int second = 0; second < 45; ++second) {
        stranger.Say(BuildAccept({.orderId = 1}));
        // Three packets arrive in one piece. The last carries four bytes that must not take the
        // place of "head", which the final check reads back.
        stranger.Say(Wire("1C 80 00 00  1C B1 08 00  00100000 00048007  1C 79 04 00 'evil'"));
        RunFor(800ms);
    }
    EXPECT_THAT(stranger.heard, IsEmpty());
    EXPECT_FALSE(stranger.IsConnected()) << "it must not keep its place for ever";
    EXPECT_EQ(AsText(Consume(session, 4)), "head");
}

TEST_F(Peers, SilentPeersAreDropped) {
    CPuppet& silent = AddFeeder(3, 0x1000);
    CPuppet& talking = AddFeeder(4, 0x1000);
    CPuppet& customer = AddCustomer();
    RunWith(talking, 15s);
    EXPECT_TRUE(silent.IsConnected());
    // The quiet puppets have now been silent for 30 seconds. That is too long for a feeder but not
    // yet for a customer, which goes within the next 15.
    RunWith(talking, 15s);
    EXPECT_EQ(session.Page(4), "X0.0.0.3:7000,0\t无法接收:1\r\n");
    EXPECT_TRUE(customer.IsConnected());
    RunWith(talking, 15s);
    EXPECT_FALSE(customer.IsConnected());
    EXPECT_TRUE(talking.IsConnected());
}

TEST_F(Peers, APeerThatKeepsFailingIsLeftAloneWhileOthersFeedUs) {
    CPuppet& first = AddFeeder(2, 0x1000);
    AddFeeder(3, 0x1000);
    CPuppet& refusing = ListPeer(4, false);
    // The server refuses the tunnel requests too, so neither way leads to this peer. Six rounds
    // leave only four failures on page 4, because the session gives up on it while it has feeders.
    for (std::uint32_t round = 0; round < 6; ++round) {
        RunWith(first, 1s);
        for (const Bytes& request : server.Take(PacketCommand::kTunnelRequest))
            server.Say(BuildTunnelRefusal(ParsePacket(request).value_or(Packet{})));
        ListPeer(0);  // An entry without a user id only makes the list come again.
    }
    EXPECT_EQ(session.Page(4), "X0.0.0.5:7000,0\t无法连接:4\r\n");
    EXPECT_EQ(session.Page(2), "");
    EXPECT_FALSE(refusing.IsConnected());

    server.Say(Wire("1C B0 14 00  505A5A59 02415A5A 585A5A5A 785A5A5A 5B5A5A5A"));
    EXPECT_EQ(session.Page(4), "") << "no longer listed";
    EXPECT_TRUE(first.IsConnected());
    EXPECT_THAT(session.Page(0), testing::Not(HasSubstr("0.0.0.4")));
}

TEST_F(Peers, TheTablesAndPagesHaveTheirLimits) {
    // The packed value holds 5 in its upper 16 bits and 2 in its lower ones. The lower half counts
    // towards customers, 2 + 11 = 13 of 20, and the upper towards listed peers, 5 + 4 = 9 of 35.
    session->Init(4, nullptr, 5 << 16 | 2);
    int served = 0;
    for (std::uint32_t userId = 100; userId < 120; ++userId) served += AddCustomer(userId).IsConnected();
    EXPECT_EQ(served, 2 + 11);

    std::vector<CPuppet*> listed;
    listed.reserve(35);
    for (std::uint32_t userId = 200; userId < 235; ++userId) listed.push_back(&ListPeer(userId));
    EXPECT_EQ(std::ranges::count_if(listed, &CPuppet::IsConnected), 5 + 4);

    std::array<char, 500> page{};
    // The call gives 0 when offered 499 bytes; it needs 500, although the text itself stays below
    // 430.
    EXPECT_EQ(session->GetConnectInfo(page.data(), 499, 2), 0);
    const int length = session->GetConnectInfo(page.data(), 500, 2);
    EXPECT_THAT(length, testing::AllOf(testing::Ge(400), testing::Lt(430)));
    // Puppets' hosts are numbered from 3, so the 20 customers end at 22 and the nine connected
    // peers at 31. Host 32 is thus the first in reserve.
    EXPECT_THAT(session.Page(2), testing::StartsWith("$0.0.0.32:7000\t备用连接\r\n"));
}

TEST_F(Peers, PacketsMayArriveInAnyPiecesButNotBeOversized) {
    CPuppet& peer = AddCustomer();
    CPuppet& other = AddCustomer(31);
    // This is the largest body that passes, 40,956 bytes. Behind it comes only half of a block
    // request; the other half follows 200 ms later with a complete request and the first byte of a
    // further header.
    Bytes stream = CPacketBuilder(PacketCommand{150}).Append(Bytes(40'956)).Finish();
    CByteWriter(stream).Append(Wire("1C B1 08 00  00000000"));
    session->SetFormat("head", 4);
    peer.Say(stream);
    RunFor(200ms);
    peer.Say(Wire("00040007  1C B1 08 00  00000000 00040007  1C"));
    EXPECT_THAT(peer.Take(PacketCommand::kRefusal), SizeIs(2));

    // These bytes complete the header begun by the lone 1C. Its length is 0x9FFD, or 40,957, one
    // more than allowed, so the header alone ends the connection.
    peer.Say(Wire("96 FD 9F"));
    EXPECT_THAT(session.messages, testing::ElementsAre("意外网络数据包，程序无法继续运行！"));
    EXPECT_FALSE(peer.IsConnected());
    EXPECT_TRUE(other.IsConnected());
}

TEST_F(Peers, ABodyThatIsTooShortChangesNothing) {
    CPuppet& feeder = AddFeeder(3, 0x1000);
    const std::pair<PacketCommand, std::size_t> needs[] = {
        {PacketCommand::kBlockRequest, 8}, {PacketCommand::kRefusal, 8},
        {PacketCommand::kData, 8},         {PacketCommand::kOrderId, 4},
        {PacketCommand::kHello, 16},       {PacketCommand::kDrop, 8},
        {PacketCommand::kConnectToMe, 20}, {PacketCommand::kTunnelRequest, 21},
        {PacketCommand::kPeerList, 20}};
    server.heard.clear();
    for (const auto& [command, needed] : needs) {
        // Each body is one byte shorter than its command needs. The view points into a temporary
        // that lives until the end of this statement, so Finish must be called within it.
        const Bytes packet =
            CPacketBuilder(command)
                .Append(ByteView(Wire("05000000 55000000" + std::string(40, '0'))).first(needed - 1))
                .Finish();
        feeder.Say(packet);
        server.Say(packet);
    }
    EXPECT_THAT(session.Page(0), HasSubstr("*0.0.0.3:3="));
    EXPECT_THAT(server.Take(PacketCommand::kTunnelAnswer), IsEmpty());
}

}  // namespace
