#pragma once

#include "platform/wm/Formats.h"

/// What an ASF header says of the file behind it.
struct AsfExtent {
    std::uint64_t fileBytes = 0;
    std::uint64_t packets = 0;
    WmTime duration{};
};

/// Appends all that precedes the first data packet. Its length does not depend on the extent.
void WriteAsfHeader(std::span<const WmStreamConfig> streams, const AsfExtent& extent, Bytes& out);

/// What the header, which may be cut short or damaged, declares for that stream; else zero.
WmTime FindTimePerFrame(ByteView header, int streamNumber);
