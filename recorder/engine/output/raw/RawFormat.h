#pragma once

// The raw container, little-endian throughout: a RawFileHeader, the video header, the sound format when
// there is sound, an index of the first key frames, and from kRawFirstRecord on nothing but records.

#include "shared/ByteWriter.h"

constexpr std::uint16_t kRawFirstRecord = 218;

struct RawFileHeader {
    static constexpr std::uint16_t kMagic = 0x524B;
    static constexpr std::uint16_t kBytes = 20;

    int fps = 0;
    bool sound = false;
    /// 0 until the recording has ended.
    std::uint32_t durationMs = 0;
    /// The k-th key frame's first record lies at the 32-bit position found 4 x k bytes from here.
    std::size_t indexOffset = 0;

    void Write(CByteWriter& out) const {
        out.U16Le(kMagic).U16Le(kRawFirstRecord).U8(fps).U8(0).U8(sound ? 1 : 0).U8(0);
        out.U32Le(durationMs).U16Le(kBytes).U16Le(indexOffset).U32Le(0);
    }
};

enum class RawRecordType : std::uint8_t {
    /// The box as left, top, right and bottom (inclusive, 16 bits each), then the screen codec's payload.
    DeltaTile = 100,
    KeyTile = 108,
    /// What AppendCursorRecord gives. One follows the tiles of each frame.
    Cursor = 101,
    /// A reserved byte, then MP3 bytes.
    Sound = 102,
};

struct RawRecordHeader {
    static constexpr std::size_t kMaxBodyBytes = 0xFFFF;

    std::size_t bodyBytes = 0;
    RawRecordType type = RawRecordType::DeltaTile;
    /// On the last tile record of a frame, the frame times that it lasts; 1 for sound; else 0.
    int count = 0;

    CByteWriter& Write(CByteWriter& out) const {
        return out.U16Le(bodyBytes).U8(static_cast<int>(type)).U8(count);
    }
};
