#pragma once

#include <optional>

#include "recorder/engine/output/swf/tags/SwfFormat.h"

struct SwfTag {
    SwfTagCode code = SwfTagCode::End;
    ByteView body;
};

struct SwfMovie {
    std::uint32_t fileLength = 0;
    int frameCount = 0;
    std::vector<SwfTag> tags;
};

/// Splits an uncompressed movie into tags, which point into `file`. Nothing when one is cut short.
std::optional<SwfMovie> ReadSwf(ByteView file);
