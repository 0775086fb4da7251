/*
 * Pushes tags into a live relay and reads them back as one client, with a clock that moves when
 * the test moves it. The number in each tag is its step, the time it adds, so the tests can tell
 * from the packets read how the client was paced and which steps were changed.
 */
#include "player/live/LiveRelay.h"

#include <gmock/gmock.h>

#include "player/live/LiveClient.h"
#include "player/live/rtmp/Loopback.h"
#include "tests/support/FakeClock.h"
#include "tests/support/live/LiveFrames.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr std::uint16_t kPort = 9882;

Bytes Key(std::uint32_t step) {
    return MakeTag(TagType::Video, step, Bytes{0x17, 1});
}

Bytes Video(std::uint32_t step) {
    return MakeTag(TagType::Video, step, Bytes{0x27, 1});
}

Bytes Audio(std::uint32_t step) {
    return MakeTag(TagType::Audio, step, Bytes{0xAF, 1});
}

struct LiveRelay : testing::Test {
    void Push(const std::vector<Bytes>& tags) const {
        for (const Bytes& tag : tags) PushLivePacket(*relay, FragmentTag(tag).front());
    }

    std::vector<Bytes> ReadAll() const {
        std::vector<Bytes> tags;
        for (Bytes tag; LiveSourceRead(*relay, *client, tag);) tags.push_back(tag);
        return tags;
    }

    // The relay uses the clock and the client belongs to the relay, so they are declared in this
    // order and destroyed in reverse.
    CFakeClock clock;
    LiveSourceHandle relay = CreateLiveSource({}, kPort, clock);
    std::unique_ptr<LiveClient> client = LiveSourceAddClient(*relay, "local");
};

TEST_F(LiveRelay, PacesANewcomerThroughItsGroupAndNotAfterTheNextKeyFrame) {
    Push({Key(1), Video(2), Key(3000), Video(100), Video(101), Video(102)});
    EXPECT_THAT(ReadAll(), ElementsAre(Key(3000)));
    // The key frame's own step of 3000 has to pass before the packet after it comes.
    clock.now += 2999;
    EXPECT_THAT(ReadAll(), IsEmpty());
    clock.now += 1;
    EXPECT_THAT(ReadAll(), ElementsAre(Video(100)));

    Push({Key(200), Video(201)});
    EXPECT_THAT(ReadAll(), ElementsAre(Key(200), Video(201)));
    // 3000 + 100 + 200 + 201: the steps of what was read, without the skipped 101 and 102.
    EXPECT_EQ(GetLivePlayClock(*relay), 3501);
}

TEST_F(LiveRelay, PullsTheVideoTowardsTheSoundBeyondHalfASecond) {
    // Having read once, the client is no newcomer, and what follows comes at once.
    ReadAll();
    // The video would reach 1200 against 600 of sound, so its step is halved and it stands at
    // 1150. Later 1250 against 1750 is just within the limit, but 1350 against 1851 is not, and
    // the step grows by 500.
    Push({Key(1000), Audio(600), Video(100), Video(100), Audio(1150), Video(100), Audio(101), Video(100)});
    EXPECT_THAT(ReadAll(), ElementsAre(Key(1000), Audio(600), Video(100), Video(50), Audio(1150), Video(100),
                                       Audio(101), Video(600)));
}

TEST_F(LiveRelay, AChatLineDoesNotCountAsTime) {
    const Bytes chat = MakeTextPacket("10.0.0.1\n0\nhello");
    Push({Key(0), chat, Video(40)});
    EXPECT_THAT(ReadAll(), ElementsAre(Key(0), chat, Video(40)));
}

TEST_F(LiveRelay, TakesTheFirstFreeOfAHundredPorts) {
    std::vector<CFileDescriptor> taken;
    // The fixture's relay holds kPort itself, so these 98 leave one port of the hundred.
    for (int i = 1; i < 99; ++i) taken.push_back(ListenOnLoopback(kPort + i, 1));
    const LiveSourceHandle last = CreateLiveSource({}, kPort, clock);
    EXPECT_EQ(GetLiveSourcePort(*last), kPort + 99);
    EXPECT_EQ(CreateLiveSource({}, kPort, clock), nullptr);
}

}  // namespace
