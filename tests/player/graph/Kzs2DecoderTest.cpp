#include <gmock/gmock.h>

#include <numeric>

#include "codec/filter/Kzs2Decoder.h"

using testing::ElementsAre;

namespace {

constexpr BITMAPINFOHEADER kInput{.biWidth = 1, .biHeight = 2, .biCompression = FourCc("KZS2")};
constexpr std::intptr_t kInstance = 77;

/// A codec that logs its messages. It numbers the bytes of each picture from the sample's first byte
/// on, and refuses a sample that begins with 0.
class Kzs2Filter : public testing::Test {
protected:
    // The codec has no object to keep its state in, so the state is static and has to be reset for
    // each test.
    Kzs2Filter() {
        s_log.clear();
        s_refusedOpens = 0;
    }

    static std::intptr_t Codec(std::intptr_t id, void*, unsigned message, std::intptr_t first,
                               std::intptr_t second) {
        EXPECT_EQ(id, message == DRV_OPEN ? 0 : kInstance);
        if (message == ICM_DECOMPRESS_BEGIN) return Begin(*reinterpret_cast<BITMAPINFOHEADER*>(second));
        if (message == ICM_DECOMPRESS) return Decompress(*reinterpret_cast<ICDECOMPRESS*>(first));
        // Any message not handled above is logged as a close, so an unexpected one spoils the
        // expected log.
        s_log.emplace_back(message == DRV_OPEN ? "open" : "close");
        // With one refusal set, the first open returns 0 and the second gets the instance.
        return s_refusedOpens-- > 0 ? 0 : kInstance;
    }

    static std::intptr_t Begin(const BITMAPINFOHEADER& output) {
        s_log.push_back("begin " + std::to_string(output.biBitCount));
        s_pictureBytes = BitmapStride(output.biWidth, output.biBitCount) * output.biHeight;
        return ICERR_OK;
    }

    static std::intptr_t Decompress(const ICDECOMPRESS& job) {
        s_log.push_back("sample of " + std::to_string(job.lpbiInput->biSizeImage));
        const std::uint8_t start = *static_cast<const std::uint8_t*>(job.lpInput);
        auto* picture = static_cast<std::uint8_t*>(job.lpOutput);
        // A refused sample has overwritten the picture too, since the bytes are written before the
        // result is chosen.
        std::iota(picture, picture + s_pictureBytes, start);
        return start == 0 ? ICERR_BADFORMAT : ICERR_OK;
    }

    static inline std::vector<std::string> s_log;
    static inline int s_refusedOpens = 0;
    static inline std::size_t s_pictureBytes = 0;
};

TEST_F(Kzs2Filter, OpensWhenItCanSkipsWhatFailsAndTurnsThePictureOver) {
    // The refused open makes the first sample at 16 bits fail, so it leaves no line in the log.
    // The next sample opens the codec and is then refused for its 0.
    s_refusedOpens = 1;
    Bytes rows(10);
    {
        CKzs2Decoder decoder(Codec);
        ASSERT_TRUE(decoder.CheckInputType(kInput));
        EXPECT_FALSE(decoder.Transform(Bytes{1}));  // no output format yet
        ASSERT_TRUE(decoder.SetOutputFormat(16));
        EXPECT_FALSE(decoder.Transform(Bytes{1}));
        EXPECT_FALSE(decoder.Transform(Bytes{0}));
        ASSERT_TRUE(decoder.SetOutputFormat(24));
        EXPECT_TRUE(decoder.Transform(Bytes{10, 0, 0}));
        decoder.CopyPicture(rows, 5);
    }
    EXPECT_THAT(s_log,
                ElementsAre("open", "open", "begin 16", "sample of 1", "begin 24", "sample of 3", "close"));
    // At 24 bits a row of one pixel takes 3 bytes and one of padding, so the codec writes 10 to 13
    // for the bottom row and 14 to 17 for the top one. The copy starts with the top row, leaves
    // out 13 and 17, and steps 5 bytes from row to row.
    EXPECT_THAT(rows, ElementsAre(14, 15, 16, 0, 0, 10, 11, 12, 0, 0));
}

TEST_F(Kzs2Filter, RefusesOtherCodecsAndImpossibleFormats) {
    CKzs2Decoder decoder(Codec);
    EXPECT_FALSE(decoder.CheckInputType({.biWidth = 8, .biHeight = 8, .biCompression = FourCc("kzs2")}));
    for (const int height : {0, -8, 1'000'000})
        EXPECT_FALSE(
            decoder.CheckInputType({.biWidth = 8, .biHeight = height, .biCompression = FourCc("KZS2")}));
    EXPECT_FALSE(decoder.SetOutputFormat(8));
}

}  // namespace
