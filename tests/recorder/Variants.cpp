/*
 * Pairs each format index with a way to decode its last picture and the least PSNR to ask of it,
 * for tests that run over several formats.
 */
#include "tests/recorder/Variants.h"

#include "recorder/engine/FormatList.h"
#include "tests/support/Kzs2Player.h"
#include "tests/support/Media.h"

namespace {

// A decoding error fails the test but does not end it, so the picture is still returned.
Picture CleanlyDecodedPicture(const std::filesystem::path& file) {
    EXPECT_EQ(DecodeErrors(file), "");
    return DecodePicture(file);
}

}  // namespace

const std::vector<Variant>& Variants() {
    // Avi has to stay first: the desktop tests reach it as Variants()[0].
    static const std::vector<Variant> variants = {
        {"Avi", kAviOwnCodec, [](const std::filesystem::path& file) { return DecodeKzs2Picture(file); }, 35},
        {"WmvVideo", kWmvVideo, CleanlyDecodedPicture, 30},
        {"WmvScreen", kWmvScreen, CleanlyDecodedPicture, 35},
        {"FlvH264", kFlvH264, CleanlyDecodedPicture, 35},
        {"FlvScreenVideo", kFlvScreenVideo, CleanlyDecodedPicture, kIdenticalPsnr},
        {"Mp4", kMp4H264, CleanlyDecodedPicture, 35},
    };
    return variants;
}
