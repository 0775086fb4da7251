/*
 * Tests a tunnel over datagrams on its own, without sessions. Two ends on a simulated network
 * punch and greet each other, then the tunnel pulls numbered packets from one end through
 * TunnelRead and hands them to the other through DeliverTunnelData. Each end checks the order
 * itself, so a lost, repeated or swapped packet fails the test at once. The tests set toSend,
 * unplug hosts or lose datagrams, and time what follows. The last one exercises the pacing alone.
 */
#include "p2p/transport/UdpTunnelWnd.h"
#include "tests/p2p/Helpers.h"

namespace {

/// One end of a bare tunnel, which sends numbered packets and counts those that arrive in order.
class CEnd final : private CTunnelEnd, private CMessages {
public:
    explicit CEnd(CInternet& internet)
        : host(internet.AddHost()),
          tunnel({internet.Simulation(), internet.Simulation(), host, m_files, *this}, *this),
          m_socket(host.OpenDatagram(
              kPort, [this](ByteView datagram, Endpoint from) { tunnel.OnPacket(datagram, from); })) {}

    Endpoint Where() const { return {host.Address(), kPort}; }

    CSimulatedHost& host;
    CUdpTunnelWnd tunnel;
    std::uint32_t toSend = 0;
    std::uint32_t sent = 0;
    std::uint32_t received = 0;
    // Empty until the tunnel reports either way. An empty value does not equal false, so waiting
    // for false waits for a real failure.
    std::optional<bool> connected;
    bool closed = false;

private:
    static constexpr std::uint16_t kPort = 500;

    static Bytes Numbered(std::uint32_t number) {
        return CPacketBuilder(PacketCommand::kOrderId).U32(number).Finish();
    }

    bool SendTo(ByteView datagram, Endpoint to) override { return m_socket->SendTo(datagram, to); }
    bool TunnelRead(Bytes& out) override {
        // Returning false means that there is nothing to send for now; raising toSend later lets
        // the flow go on. The sent counter thus shows how much the tunnel has taken, not how often
        // it resent.
        if (sent == toSend) return false;
        CByteWriter(out).Append(Numbered(sent++));
        return true;
    }
    bool DeliverTunnelData(ByteView packet) override {
        // Only the next number in line counts. The one other packet accepted here is the reply to
        // the greeting.
        if (std::ranges::equal(packet, Numbered(received)))
            ++received;
        else
            EXPECT_EQ(PacketCommand{packet[1]}, PacketCommand::kTunnelHelloReply) << "after " << received;
        return true;
    }
    void OnConnect(bool success) override { connected = success; }
    void OnClose() override { closed = true; }
    void ShowAndWait(std::string_view) override {}
    void ShowAside(std::string_view) override {}

    CMemoryFiles m_files;
    // Declared last and so destroyed first, which ends the callback into the tunnel before the
    // tunnel itself goes.
    std::unique_ptr<CDatagramSocket> m_socket;
};

struct Link {
    explicit Link(LinkConditions conditions = {}) : internet(simulation, conditions) {
        // The two ids are swapped between the ends: what is 1, 2 for one is 2, 1 for the other.
        EXPECT_TRUE(target.tunnel.StartPunching(asker.Where(), 1, 2));
        EXPECT_TRUE(asker.tunnel.StartHello(target.Where(), 2, 1));
    }

    /// The whole seconds until the condition holds.
    auto SecondsUntil(const std::function<bool()>& condition) {
        const CSimulation::Time start = simulation.Now();
        EXPECT_TRUE(simulation.RunUntil(condition, 3h));
        return (simulation.Now() - start) / 1s;
    }

    CSimulation simulation;
    CInternet internet;
    CEnd asker{internet};
    CEnd target{internet};
};

TEST(Tunnel, DeliversEverythingInOrderBothWaysDespiteLossAndAcrossTheSequenceWrap) {
    Link link({.lossPercent = 10, .minDelay = 100ms, .maxDelay = 100ms});
    // 70,000 packets are more than the 65,536 values of a two-byte number, so both directions pass
    // the wrap.
    link.asker.toSend = link.target.toSend = 70'000;
    link.SecondsUntil(
        [&] { return link.asker.received + link.target.received == 140'000 || link.asker.closed; });
    EXPECT_FALSE(link.asker.closed || link.target.closed);
}

TEST(Tunnel, SixtyDatagramsGoUnacknowledgedAndTenResendsEndIt) {
    Link link;
    // The tunnel needs this second to come up. Then the target vanishes before the first numbered
    // packet, so nothing is acknowledged.
    link.simulation.RunFor(1s);
    link.target.host.unplugged = true;
    link.asker.toSend = 1000;
    for (int kick = 0; kick < 100; ++kick) link.asker.tunnel.Pump();
    EXPECT_EQ(link.asker.sent, 60);
    EXPECT_THAT(link.SecondsUntil([&] { return link.asker.closed; }),
                testing::AllOf(testing::Ge(16), testing::Le(30)));
    // Still 60: the resends repeat datagrams already taken and pull nothing new.
    EXPECT_EQ(link.asker.sent, 60);
}

TEST(Tunnel, AnIdleOneStaysUpUntilItsPeerIsSilentForThirtySeconds) {
    Link link;
    link.simulation.RunFor(10min);
    ASSERT_FALSE(link.asker.closed || link.target.closed);
    link.target.host.unplugged = true;
    EXPECT_THAT(link.SecondsUntil([&] { return link.asker.closed; }),
                testing::AllOf(testing::Ge(22), testing::Le(38)));
}

TEST(Tunnel, OneThatNeverComesUpFailsOnBothSides) {
    Link link({.lossPercent = 100});
    EXPECT_EQ(link.SecondsUntil([&] { return link.asker.connected == false; }), 10);
    // Counted from the moment the asker gave up, so the target fails about 12 seconds after the
    // start.
    EXPECT_EQ(link.SecondsUntil([&] { return link.target.connected == false; }), 2);
}

TEST(Tunnel, ItHoldsBackWhileMuchMoreIsSentThanArrives) {
    CTunnelPace pace;
    int heldBack = 0;
    for (int step = 0; step < 900; ++step) {
        // For 600 steps all that is sent is acknowledged, and no step may be held back. In the 300
        // after that there are only resends, and more than 200 of them must be held back.
        const bool congested = step >= 600;
        if (!pace.BeginStep()) {
            EXPECT_TRUE(congested);
            ++heldBack;
        }
        pace.CountSent(1000);
        congested ? pace.CountResend() : pace.CountAcknowledged(1000);
        EXPECT_TRUE(congested || pace.IsKeepingUp());
    }
    EXPECT_GT(heldBack, 200);
    EXPECT_FALSE(pace.IsKeepingUp());
}

}  // namespace
