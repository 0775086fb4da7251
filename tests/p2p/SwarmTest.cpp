/*
 * Runs whole swarms of simulated viewers around one source and checks that the stream reaches them
 * intact. A World holds the clock and the network; viewers record frames, wrong frames, skips and
 * lag while the simulation runs, and the tests read those records afterwards. The large test uses
 * CSwarm, while the small ones call Broadcast first and then Watch for each viewer. Session pages
 * show how peers are joined, with "#" for a tunnel and "*" for a direct connection.
 */
#include "tests/support/swarm/Swarm.h"

#include <gmock/gmock.h>

#include <stdexcept>

#include "p2p/session/Positions.h"

namespace {

using testing::HasSubstr;
using testing::Not;

constexpr std::uint32_t kBytesPerSecond = CSwarm::kKilobits * 125;

void ExpectWholeStream(const CSimulatedViewer& viewer) {
    const CSimulatedViewer::Record record = viewer.GetRecord();
    // Without this a viewer that received nothing would pass the checks for wrong frames and
    // skips.
    EXPECT_GT(record.frames, 0);
    EXPECT_EQ(record.wrongFrames, 0);
    EXPECT_EQ(record.skips, 0);
    EXPECT_LT(record.worstLag / 1s, 30);
}

TEST(Swarm, AHundredViewersGetTheWholeStreamThroughChurnAndThePositionWrap) {
    // The stream starts 60 seconds' worth of bytes before the wrap, so positions wrap about
    // halfway through the run of 120 seconds.
    CSwarm swarm(
        {.viewers = 100, .startPosition = kWrapAt - 60 * kBytesPerSecond, .joinTime = 40s, .churnTime = 40s});
    swarm.RunFor(120s);
    ASSERT_EQ(swarm.Viewers().size(), 100);
    int tunnelled = 0;
    for (const auto& viewer : swarm.Viewers()) {
        ExpectWholeStream(*viewer);
        tunnelled += viewer->Session().Page(0).find("\n#") != std::string::npos;
    }
    EXPECT_GT(tunnelled, 30);
    // The source may send less than four copies of the stream for its 100 viewers, so the viewers
    // must pass on nearly all of it.
    EXPECT_LT(swarm.SourceHost().BytesSent(), 4 * 120 * kBytesPerSecond);
}

// A tunnel takes two hours of this to use up its sequence numbers, so the audience is small.
TEST(Swarm, TheStreamOutlastsATunnelsSequenceNumbers) {
    World world(kPoorLinks);
    const CSimulatedSource source(world, world.internet.AddHost(), CSwarm::kKilobits);
    bool wrapped = false;
    std::deque<CSimulatedViewer> viewers;
    while (viewers.size() < 2) {
        world.simulation.RunFor(10s);
        CSimulatedHost& host = world.internet.AddHost(true);
        host.datagramFilter = [&](ByteView datagram, Endpoint) {
            // The size test comes first, so the bytes up to index 8 exist when they are read. The
            // flag is kept with |= because later datagrams carry lower numbers again.
            const bool nestedData = datagram.size() > 9 && datagram[1] == 179 && datagram[5] == 179;
            wrapped |= nestedData && datagram[4] == 0xFF && datagram[8] == 0xFF;
            return true;
        };
        viewers.emplace_back(world, host, source);
    }
    ASSERT_TRUE(world.simulation.RunUntil([&] { return wrapped; }, 3h));
    // The flag rises near the top of the number range; the extra minute carries the tunnels across
    // the wrap before they are judged.
    world.simulation.RunFor(1min);
    for (CSimulatedViewer& viewer : viewers) {
        ExpectWholeStream(viewer);
        EXPECT_EQ(viewer.Session().Page(4), "") << "no tunnel has broken";
    }
}

struct SmallSwarm : testing::Test {
    void Broadcast(bool translated, std::size_t headerBytes = 100) {
        source.emplace(world, world.internet.AddHost(translated), CSwarm::kKilobits, headerBytes);
        world.simulation.RunFor(5s);
    }

    CSimulatedViewer& Watch(CSimulatedHost& host, std::string account = {}) {
        // A viewer is built from the source, so Broadcast must have run.
        if (!source) throw std::logic_error("nothing is broadcast yet");
        viewers.emplace_back(world, host, *source, std::move(account));
        world.simulation.RunFor(10s);
        // The reference stays valid when more viewers are added, since a deque does not move its
        // elements when it grows at the end. Tests keep such references and pointers.
        return viewers.back();
    }

    World world;
    std::optional<CSimulatedSource> source;
    std::deque<CSimulatedViewer> viewers;
};

TEST_F(SmallSwarm, TheLargestStreamHeaderGetsThroughATunnelWhole) {
    Broadcast(true, QLM_MAX_STREAM_HEADER);
    CSimulatedViewer& viewer = Watch(world.internet.AddHost(true));
    EXPECT_THAT(viewer.Session().Page(0), HasSubstr("\n#0.0.0.2:1"));
    ExpectWholeStream(viewer);
}

TEST_F(SmallSwarm, ARelayHasAHiddenSourceCallItBack) {
    Broadcast(true);
    CSimulatedViewer& relay = Watch(world.internet.AddHost(), "*");
    // The "*" shows a direct connection. A hidden source cannot be called from outside, so it must
    // have made the call itself.
    EXPECT_THAT(relay.Session().Page(0), HasSubstr("\n*0.0.0.2:1"));
    ExpectWholeStream(relay);
    Watch(world.internet.AddHost());
    EXPECT_EQ(relay.Session()->GetConnectCount(), 1);
}

TEST_F(SmallSwarm, NeighboursFindEachOtherAndStayTogetherWhateverTheServerLists) {
    Broadcast(false);
    for (int i = 0; i < 5; ++i) Watch(world.internet.AddHost());
    CSimulatedHost& first = Watch(world.internet.AddHost(true)).Host();
    CSimulatedViewer& second = Watch(world.internet.AddNeighbour(first));
    world.simulation.RunFor(1min);
    // The source is user 1, the five others are 2 to 6, and the first neighbour is therefore 7.
    // The line shows its private address, so the two talk without leaving their own network.
    EXPECT_THAT(second.Session().Page(0), HasSubstr("\n*92.168.1.100:7"));
    ExpectWholeStream(second);
}

// Without a goodbye, the ping rounds would take up to 18 seconds to tell that they have gone.
TEST_F(SmallSwarm, FeedersThatVanishWithoutAWordHoldUpTheStreamOnlyBriefly) {
    Broadcast(false);
    std::vector<CSimulatedViewer*> feeders;
    for (int i = 0; i < 4; ++i) feeders.push_back(&Watch(world.internet.AddHost()));
    CSimulatedViewer& viewer = Watch(world.internet.AddHost());
    // If the source fed this viewer itself, the loss of its feeders would prove nothing.
    ASSERT_THAT(viewer.Session().Page(0), Not(HasSubstr("0.0.0.2:1"))) << "the source does not feed it";
    world.simulation.RunFor(20s);
    // A small lag beforehand makes sure that the limit of 8 seconds below measures the outage.
    ASSERT_LT(viewer.GetRecord().worstLag, 3s);

    for (int i = 0; i < 3; ++i) feeders[i]->Host().unplugged = true;
    world.simulation.RunFor(40s);
    ExpectWholeStream(viewer);
    EXPECT_LT(viewer.GetRecord().worstLag, 8s);
}

TEST_F(SmallSwarm, AViewerThatHasFallenOutOfEveryRingGoesOnAtAKeyFrame) {
    Broadcast(false);
    CSimulatedViewer& viewer = Watch(world.internet.AddHost());
    viewer.paused = true;
    world.simulation.RunFor(5min);
    viewer.paused = false;
    world.simulation.RunFor(10s);
    const std::size_t frames = viewer.GetRecord().frames;
    world.simulation.RunFor(10s);
    // Ten seconds give about 150 frames, so the viewer is back at 15 a second and does not race
    // through what it missed.
    EXPECT_NEAR(viewer.GetRecord().frames - frames, 150, 5);
    EXPECT_EQ(viewer.GetRecord().skips, 1);
    EXPECT_EQ(viewer.GetRecord().wrongFrames, 0);
}

}  // namespace
