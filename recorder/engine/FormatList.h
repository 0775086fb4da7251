#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

/// The container, chosen by the output name's extension.
enum class OutputFormatCode { Raw = 0, Avi = 1, Flv = 2, Swf = 3, Wmv = 4, Jpeg = 5, Mp4 = 6 };

/// The places in the format list, which choose between the variants of one container.
enum FormatIndex {
    kAviOwnCodec,
    kSwfOwnCodec,
    kFlvH264,
    kMp4H264,
    kWmvVideo,
    kJpegSequence,
    kSwfPictures,
    kFlvScreenVideo,
    kWmvScreen,
};

struct FormatVariant {
    std::string_view text;
    /// 0xRRGGBB
    std::uint32_t colour;
    std::string_view extension;
    OutputFormatCode code;
    std::string_view description;
};

extern const std::array<FormatVariant, 9> kFormatList;

/// In lower case and without the dot; empty when no dot follows the path's first character.
std::string OutputExtension(std::string_view path);

/// The first variant with this extension, or -1.
int FindFormatIndex(std::string_view extension);
