/*
 * Checks how a WMV profile is put together from the formats that a profile manager lists.
 * CListedFormats stands in for the manager with one video codec and whatever sound formats a test
 * gives it, so each choice can be traced to the list.
 */
#include "recorder/engine/output/wmv/WmvProfile.h"

#include <gtest/gtest.h>

namespace {

struct CListedFormats final : CWmProfileManager {
    std::vector<WmAudioFormat> audio;

    std::vector<WmVideoFormat> VideoFormats() const override { return {{.fourCc = FourCc("WMV3")}}; }
    std::vector<WmAudioFormat> AudioFormats() const override { return audio; }
};

constexpr WmvVideoParams kVideo = {FourCc("WMV3"), 640, 480, 32, 15, 300'000};
constexpr WmvAudioParams kAudio = {11'025, 10'000};

TEST(WmvProfile, EachSoundQualityHasItsBitRate) {
    constexpr std::array kBitRates = {8'000, 10'000, 16'000, 16'000, 16'000};
    for (std::size_t quality = 0; quality < kSoundQualities.size(); ++quality)
        EXPECT_EQ(WmvAudioParams::For(kSoundQualities[quality].format).bitRate, kBitRates.at(quality));
}

TEST(WmvProfile, TakesTheLastOfTheMatchingSoundFormatsWithTheSmallestBlocks) {
    CListedFormats manager;
    // Each entry misses in one field. 10,000 bits are 1250 bytes a second, and 1282 and 1218 lie
    // 32 away from that, just too far; their blocks of 1 would win if they were let in.
    manager.audio = {{0x160, 1, 11'025, 1250, 1},
                     {0x161, 2, 11'025, 1250, 1},
                     {0x161, 1, 8'000, 1250, 1},
                     {0x161, 1, 11'025, 1282, 1},
                     {0x161, 1, 11'025, 1218, 1}};
    EXPECT_FALSE(CreateCustomProfile(manager, kVideo, kAudio));

    // All four match, since 1219 and 1281 are only 31 away. The blocks of 500 beat those of 1000,
    // and of these two the later one wins, which gives 8 * 1281 = 10,248 bits.
    manager.audio.insert(manager.audio.end(), {{0x161, 1, 11'025, 1250, 1000},
                                               {0x161, 1, 11'025, 1219, 500},
                                               {0x161, 1, 11'025, 1281, 500},
                                               {0x161, 1, 11'025, 1250, 1000}});
    const WmProfile profile = CreateCustomProfile(manager, kVideo, kAudio).value_or(WmProfile());
    ASSERT_EQ(profile.streams.size(), 2);
    EXPECT_EQ(profile.streams[1].number, 3);
    EXPECT_EQ(profile.streams[1].bitRate, 8 * 1281);
}

TEST(WmvProfile, FailsWithoutTheVideoCodec) {
    WmvVideoParams screen = kVideo;
    screen.fourCc = FourCc("MSS2");
    EXPECT_TRUE(CreateCustomProfile(CListedFormats(), kVideo, std::nullopt));
    EXPECT_FALSE(CreateCustomProfile(CListedFormats(), screen, std::nullopt));
}

}  // namespace
