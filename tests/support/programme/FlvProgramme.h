#pragma once

#include <optional>

#include "shared/Bytes.h"

/// An FLV file as a live programme that can be played round and round.
struct FlvProgramme {
    /// One FLV tag, as the frames that carry it.
    struct Piece {
        std::uint32_t dueMs = 0;
        bool key = false;
        Bytes frames;
    };

    Bytes headerFrame;
    std::vector<Piece> pieces;
    std::uint32_t durationMs = 0;
    std::uint32_t kilobitsPerSecond = 0;
};

/// Nothing unless the bytes are an FLV file with pictures.
std::optional<FlvProgramme> MakeFlvProgramme(ByteView file);

/// The frame that shows viewers a chat line, which the source got as "address:port\ntext".
Bytes MakeChatFrame(std::string_view line);
