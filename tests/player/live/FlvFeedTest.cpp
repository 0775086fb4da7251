/*
 * Feeds tags with their timestamps and arrival times into an FLV feed and checks what comes out:
 * nothing at first, then the file's header with the tags held back, then single tags.
 */
#include "player/live/FlvFeed.h"

#include <gtest/gtest.h>

#include "tests/support/Files.h"

namespace {

const Bytes kData = {0x17};

TEST(FlvFeed, BeginsWithACushionAndAnnouncesOnlyWhatItHasSeen) {
    CFlvFeed feed;
    EXPECT_TRUE(feed.Add(TagType::Video, 0, kData, 5000).empty());
    EXPECT_TRUE(feed.Add(TagType::Video, 700, kData, 5100).empty());
    // 700 ms of pictures did not end the wait after 100 ms, but 600 ms of waiting does.
    const ByteView start = feed.Add(TagType::Video, 800, kData, 5600);
    EXPECT_EQ(Bytes(start.begin(), start.end()), FromHex("464c56 01 01 00000009 00000000"
                                                         "09 000001 00000000 000000 17 0000000c"
                                                         "09 000001 0002bc00 000000 17 0000000c"
                                                         "09 000001 00032000 000000 17 0000000c"));
}

TEST(FlvFeed, PutsEverythingOffAfterALateMessage) {
    CFlvFeed feed;
    feed.Add(TagType::Video, 0, kData, 0);
    ASSERT_FALSE(feed.Add(TagType::Audio, 600, kData, 600).empty());
    EXPECT_EQ(TagTimestamp(feed.Add(TagType::Audio, 700, kData, 1300)), 700);
    // Counted from the start at 600, playing has reached 3000 by now, so 800 is late. The shift
    // stays for the tag after it.
    EXPECT_EQ(TagTimestamp(feed.Add(TagType::Audio, 800, kData, 3600)), 3000 + CFlvFeed::kCushion);
    EXPECT_EQ(TagTimestamp(feed.Add(TagType::Video, 900, kData, 3600)), 3100 + CFlvFeed::kCushion);
}

}  // namespace
