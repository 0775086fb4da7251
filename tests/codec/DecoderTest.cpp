#include <gtest/gtest.h>

#include <random>

#include "recorder/engine/capture/LzoPacker.h"
#include "shared/ByteWriter.h"
#include "tests/codec/TestRecorder.h"
#include "tests/support/Files.h"
#include "tests/support/Kzs2Player.h"

namespace {

constexpr int kWidth = 112, kHeight = 64;

/// A key frame with text and JPEG data, then delta frames with H.264 data and with references.
std::vector<Bytes> ShortLesson() {
    CTestRecorder recorder(kWidth, kHeight);
    PaintText(recorder.screen, {0, 0, 32, 16}, 1);
    PaintPhoto(recorder.screen, {48, 16, 24, 24}, 0);
    std::vector<Bytes> packets{recorder.KeyFrame()};
    for (int time = 0; time < 2; ++time) {
        PaintPhoto(recorder.screen, Whole(recorder.screen), time);
        packets.push_back(recorder.DeltaFrame());
        EXPECT_GT(VideoBytes(packets.back()), 0U);
    }
    PaintText(recorder.screen, {0, 0, 32, 16}, 1);
    packets.push_back(recorder.DeltaFrame());
    return packets;
}

bool PlayAll(CKzs2Player& player, std::span<const Bytes> packets) {
    return std::ranges::all_of(packets, [&](const Bytes& packet) { return player.Decode(packet); });
}

TEST(Decoder, WritesEveryDepthAndRowOrderAndChangesThemInMidStream) {
    // Rows of 24 and 16 bits need padding at this width.
    CTestRecorder recorder(41, 24);
    PaintPhoto(recorder.screen, Whole(recorder.screen), 0);
    CKzs2Player player(41, 24);
    ASSERT_TRUE(player.Decode(recorder.KeyFrame()));
    const Picture full = player.Shown();
    EXPECT_GT(Psnr(full, recorder.Grabbed()), 30);

    for (const auto& [height, depth] : {std::pair{24, 24}, {24, 16}, {-24, 32}}) {
        ASSERT_TRUE(player.Begin(41, height, depth));
        ASSERT_TRUE(player.Decode({}));
        Picture expected = full;
        for (std::uint32_t& pixel : expected.pixels) pixel &= depth == 16 ? 0xF8F8F8 : 0xFFFFFF;
        EXPECT_EQ(player.Shown().pixels, expected.pixels) << depth;
    }
    for (const auto& [width, height, depth] :
         {std::array{0, 8, 32}, {8, 1 << 30, 32}, {8, INT_MIN, 32}, {8, 8, 8}})
        EXPECT_FALSE(player.Begin(width, height, depth));
    EXPECT_FALSE(player.Decode(recorder.KeyFrame()));
}

TEST(Decoder, DrawsTheCursorOverThePictureAndLeavesNoTrail) {
    // Red at the top left, with the rows stored from the bottom up.
    Picture image = Picture::Filled(32, 32, 0x008080);
    image.Fill({0, 24, 8, 8}, 0xFF0000);
    CTestRecorder recorder(kWidth, kHeight);
    Bytes packet = recorder.KeyFrame();
    CByteWriter(packet).U16Le(10).U16Le(20);
    CLzoPacker::Compress({ViewOf(image).top, 4096}, packet);

    CKzs2Player player(kWidth, kHeight);
    const auto expectCursorOver = [&](const Bytes& sample, const Area& area) {
        ASSERT_TRUE(player.Decode(sample));
        Picture expected = recorder.screen;
        expected.Fill(area, 0xFF0000);
        EXPECT_EQ(player.Shown().pixels, expected.pixels);
    };
    expectCursorOver(packet, {10, 20, 8, 8});
    expectCursorOver(FromHex("20"), {10, 20, 8, 8});
    expectCursorOver(FromHex("20 6D00 3F00"), {109, 63, 3, 1});
    expectCursorOver(FromHex("20 FFFF FFFF"), {});
    EXPECT_FALSE(player.Decode(FromHex("20 0100 01")));
    packet.pop_back();
    EXPECT_FALSE(player.Decode(packet));
}

TEST(Decoder, TakesH264DataThatEndsWithAFullChunk) {
    const std::vector<Bytes> packets = ShortLesson();
    const std::vector<Record> records = RecordsOf(packets[1]);
    const auto repacked = [&](bool withEmptyChunk) {
        Bytes packet;
        CByteWriter out(packet);
        // Zero bytes may follow any unit of an Annex B stream.
        out.U8(0x22 + withEmptyChunk)
            .U16Le(64'010)
            .U64Le(10'000)
            .FixedText(AsText(records[0].payload), 64'000);
        if (withEmptyChunk) out.U16Le(10).U64Le(10'000);
        out.Append(ByteView(packets[1]).last(10 + records[1].payload.size()));
        return packet;
    };
    CKzs2Player player(kWidth, kHeight);
    EXPECT_TRUE(PlayAll(player, std::array{packets[0], repacked(true)}));
    EXPECT_FALSE(PlayAll(player, std::array{packets[0], repacked(false)}));
}

TEST(Decoder, RefusesEveryCutSampleAndAllAfterItUntilAKeyFrame) {
    const std::vector<Bytes> packets = ShortLesson();
    CKzs2Player player(kWidth, kHeight);
    EXPECT_FALSE(player.Decode(FromHex("20"))) << "before the first key frame";

    for (std::size_t index = 0; index < packets.size(); ++index) {
        for (std::size_t size = 1; size < packets[index].size(); size += 1 + size / 16) {
            ASSERT_TRUE(PlayAll(player, std::span(packets).first(index)));
            ASSERT_FALSE(player.Decode(ByteView(packets[index]).first(size)));
            ASSERT_FALSE(player.Decode(FromHex("20")));
        }
    }
}

TEST(Decoder, NoticesALostFrameAndATileThatIsCutInside) {
    CTestRecorder recorder(kWidth, kHeight);
    const Bytes key = recorder.KeyFrame();
    std::vector<Bytes> deltas;
    for (const int seed : {1, 2}) {
        PaintText(recorder.screen, {0, 0, 32, 16}, seed);
        deltas.push_back(recorder.DeltaFrame());
    }
    CKzs2Player player(kWidth, kHeight);
    EXPECT_FALSE(PlayAll(player, std::array{key, deltas[1]}));

    for (Bytes cut(key.begin(), key.end() - 1); cut.size() >= 11; cut.pop_back()) {
        CByteWriter(cut).PatchU16Le(1, cut.size() - 1);
        EXPECT_FALSE(player.Decode(cut)) << cut.size();
    }
}

TEST(Decoder, RecoversFromCorruptSamplesAtTheNextKeyFrame) {
    const std::vector<Bytes> packets = ShortLesson();
    CKzs2Player player(kWidth, kHeight);
    ASSERT_TRUE(PlayAll(player, packets));
    const Picture sound = player.Shown();

    std::minstd_rand random(1);
    int refused = 0;
    for (int trial = 0; trial < 120; ++trial) {
        std::vector<Bytes> corrupt = packets;
        Bytes& victim = corrupt[trial % corrupt.size()];
        victim[random() % victim.size()] ^= 1 + random() % 255;
        refused += !PlayAll(player, corrupt);
        ASSERT_TRUE(PlayAll(player, packets)) << trial;
        ASSERT_EQ(player.Shown().pixels, sound.pixels) << trial;
    }
    // The format has no checksum, so a changed pixel value passes.
    EXPECT_GT(refused, 40);
}

}  // namespace
