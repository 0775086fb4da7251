/*
 * Builds live stream frames, header bodies and tags from bytes and checks what the player reads
 * back from them. Parse wraps a hex body in a header frame, so a format test can change one size
 * at a time. Assemble passes a list of frames through one assembler and keeps the tags that come
 * out. Damaged, cut or oversized input is expected to give an empty or missing result.
 */
#include "player/live/StreamFrame.h"

#include <gmock/gmock.h>

#include "player/live/StreamFormat.h"
#include "player/live/TagAssembler.h"
#include "tests/support/Files.h"
#include "tests/support/live/LiveFrames.h"

namespace {

using testing::ElementsAre;

// 640 x 480, "H264", 15 frames a second, 256,000 bit/s.
constexpr auto kPicture = "80020000 e0010000 0100 1800 48323634 00000000 0f000000 00e80300 00000000 00000000";
// 44,100 Hz, 8000 bytes a second; cbSize follows.
constexpr auto kSound = "ff00 0100 44ac0000 401f0000 0100 1000";
// The closing 0d is 13, the 11 bytes of the tag's header plus its 2 of data; 17 marks a key frame
// in AVC.
constexpr auto kAvcTag = "09 000002 00000000 000000 1700 0000000d";

StreamFormat Parse(const std::string& bodyHex) {
    return ParseStreamHeader(MakeFrame(FrameType::StreamHeader, FromHex(bodyHex)));
}

TEST(StreamFrame, IsClassifiedByItsTypeAndCheckedByItsXor) {
    const std::pair<std::uint8_t, int> kinds[] = {{0x89, 1}, {0x8E, 0}, {0x68, 2}, {0x7C, 2}, {0x6B, -1}};
    for (const auto& [type, kind] : kinds) {
        const Bytes header = {0xFF, 0xFF, 0, type};
        // Goes in as the count of bytes at hand and comes out as the length of the whole frame: 4
        // + 0xFFFF = 65,539.
        int length = 4;
        EXPECT_EQ(ClassifyStreamFrame(header.data(), &length), kind);
        EXPECT_EQ(length, 65'539);
        EXPECT_FALSE(IsDamagedFragment(Bytes{2, 0, 0x33, type, 0x11, 0x22}));
        // 0x11 ^ 0x22 is 0x33, so 0x34 is wrong, but that counts as damage only for kinds above 0.
        EXPECT_EQ(IsDamagedFragment(Bytes{2, 0, 0x34, type, 0x11, 0x22}), kind > 0);
    }
}

TEST(StreamFormat, IsReadFromTheHeaderFrame) {
    // 0200 is a cbSize of 2: the bytes 1210 must be skipped to reach the tag.
    const StreamFormat format = Parse(std::string("28000000") + kPicture + kSound + "0200 1210" + kAvcTag);
    EXPECT_EQ(
        std::tie(format.width, format.height, format.codec, format.framesPerSecond, format.bitsPerSecond),
        std::tuple(640, 480, "H264", 15, 256'000));
    const auto sound = format.sound.value_or(StreamFormat::Sound{});
    EXPECT_EQ(std::tie(sound.samplesPerSecond, sound.bytesPerSecond), std::tuple(44'100U, 8000U));
    EXPECT_EQ(format.headerTag, FromHex(kAvcTag));
}

TEST(StreamFormat, HasNoHeaderTagWhenItsSizesOrCodecSayOtherwise) {
    const std::string picture = std::string("28000000") + kPicture;
    // In the last three the sound is whole but the tag is not usable: a cbSize of 65,535 runs past
    // the end, the tag stops after its size, or 13 names a codec other than AVC.
    const std::pair<std::string, bool> bodiesWithSound[] = {
        {"", false},
        {picture, false},
        {std::string("eeffffff") + kPicture + kSound + "0000" + kAvcTag, false},  // biSize + 18 wraps to 0
        {picture + kSound + "ffff" + kAvcTag, true},
        {picture + kSound + "0000 09 000002", true},
        {picture + kSound + "0000 09 000002 00000000 000000 1300 0000000d", true},
    };
    for (const auto& [body, hasSound] : bodiesWithSound) {
        EXPECT_EQ(Parse(body).sound.has_value(), hasSound) << body;
        EXPECT_EQ(Parse(body).headerTag, Bytes()) << body;
    }
}

TEST(LiveTag, GivesItsTextOnlyFromWithinItsBounds) {
    EXPECT_EQ(TextOfTag(MakeTextPacket("10.0.0.1\n0\n\xC4\xE3\xBA\xC3")), "10.0.0.1\n0\n你好");
    // The limit of 1000 counts only what follows the second line break.
    EXPECT_EQ(TextOfTag(MakeTextPacket("\n\n" + std::string(1200, 'a'))), "\n\n" + std::string(1000, 'a'));
    EXPECT_EQ(TextOfTag(MakeTextPacket("one\nbreak")), std::nullopt);
    EXPECT_EQ(TextOfTag(MakeTextPacket("none")), std::nullopt);
    EXPECT_EQ(TextOfTag(MakeTag(TagType::ScriptData, 0, FromHex("02 0001 6e 02 0002 6869"))), "hi");
    EXPECT_EQ(TextOfTag(MakeTag(TagType::ScriptData, 0, FromHex("02 ffff 6e 02 0002 6869"))), std::nullopt);
}

std::vector<Bytes> Assemble(const std::vector<Bytes>& frames) {
    CTagAssembler assembler;
    std::vector<Bytes> tags;
    for (const Bytes& frame : frames) {
        if (const ByteView tag = assembler.Add(frame); !tag.empty())
            tags.emplace_back(tag.begin(), tag.end());
    }
    return tags;
}

TEST(TagAssembler, LosesOnlyTheTagThatLostAFragment) {
    const Bytes a = MakeTag(TagType::Video, 1, Bytes(60, 0));
    const Bytes b = MakeTag(TagType::Audio, 2, Bytes(60, 0));
    const std::vector<Bytes> as = FragmentTag(a, 25);
    const std::vector<Bytes> bs = FragmentTag(b, 25);
    EXPECT_THAT(Assemble({as[0], as[1], as[2], bs[0], bs[1], bs[2]}), ElementsAre(a, b));
    EXPECT_THAT(Assemble({as[0], as[2], bs[0], bs[1], bs[2]}), ElementsAre(b));
    EXPECT_THAT(Assemble({as[1], as[2], bs[0], bs[1], bs[2]}), ElementsAre(b));
    EXPECT_THAT(Assemble(FragmentTag(a, 1)), ElementsAre(a));
}

TEST(TagAssembler, DropsATagBeyondItsBuffer) {
    for (const std::size_t excess : {0, 1}) {
        // With no excess, frame header and tag fill the buffer exactly and one tag comes out; one
        // byte more gives none.
        const Bytes data(CTagAssembler::kCapacity - StreamFrameHeader::kSize - kTagOverhead + excess);
        EXPECT_EQ(Assemble(FragmentTag(MakeTag(TagType::Video, 0, data), 65'535)).size(), 1 - excess);
    }
}

}  // namespace
