#include "tests/recorder/Variants.h"

#include "recorder/engine/FormatList.h"
#include "tests/support/Kzs2Player.h"
#include "tests/support/Media.h"

const std::vector<Variant>& Variants() {
    static const std::vector<Variant> variants = {
        {"Avi", kAviOwnCodec, [](const std::filesystem::path& file) { return DecodeKzs2Picture(file); }, 35},
        {"WmvVideo", kWmvVideo, [](const std::filesystem::path& file) { return DecodePicture(file); }, 30},
        {"WmvScreen", kWmvScreen, [](const std::filesystem::path& file) { return DecodePicture(file); }, 35},
        {"FlvH264", kFlvH264, [](const std::filesystem::path& file) { return DecodePicture(file); }, 35},
        {"FlvScreenVideo", kFlvScreenVideo,
         [](const std::filesystem::path& file) { return DecodePicture(file); }, kIdenticalPsnr},
        {"Mp4", kMp4H264, [](const std::filesystem::path& file) { return DecodePicture(file); }, 35},
    };
    return variants;
}
