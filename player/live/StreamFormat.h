#pragma once

#include <optional>
#include <string>

#include "shared/Bytes.h"

/// What a stream header frame tells of the programme.
struct StreamFormat {
    struct Sound {
        std::uint32_t samplesPerSecond = 0;
        std::uint32_t bytesPerSecond = 0;
    };

    std::int32_t width = 0;
    std::int32_t height = 0;
    /// Up to four characters.
    std::string codec;
    std::int32_t framesPerSecond = 0;
    std::int32_t bitsPerSecond = 0;
    std::optional<Sound> sound;
    /// The FLV tag with the AVC sequence header; empty when there is none.
    Bytes headerTag;
};

/// What the frame is too short for stays zero or empty.
StreamFormat ParseStreamHeader(ByteView frame);
