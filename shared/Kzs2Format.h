#pragma once

// The numbers that the KZS2 encoder and decoder agree on. docs/kzs2.md describes the format.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace kzs2 {

// A packet's first byte.
constexpr std::uint8_t kRecordCountMask = 0x1F;
constexpr std::uint8_t kDeltaFrameFlag = 0x20;
constexpr int kMaxRecords = kRecordCountMask;

// Records.
constexpr std::size_t kRecordHeaderBytes = 10;
constexpr std::size_t kMaxTilePayload = 65'500;
/// Stands in place of a box's left edge in a record that holds H.264 data.
constexpr int kVideoChunkMark = 10'000;
constexpr std::size_t kFullVideoChunk = 64'000;

// Blocks.
constexpr int kBlockSize = 8;
constexpr int kMacroblockSize = 16;
constexpr int kLumaBytes = kBlockSize * kBlockSize;
/// 8 x 8 luminance bytes, then 4 x 4 pairs of Cb and Cr; in both the lowest row comes first.
using Block = std::array<std::uint8_t, 96>;

enum class Code : std::uint8_t {
    /// The block itself follows.
    Raw = 0,
    /// Its cache id follows.
    Cached = 1,
    /// It is in the tile's JPEG data or, where there is none, in the frame's H.264 picture.
    Lossy = 2,
    /// The slot that it has among the recent blocks of its place follows.
    Recent = 3,
};
constexpr int kCodesPerByte = 4;

constexpr int kJpegQuality = 75;

// The block cache.
constexpr int kRingSlots = 8;
constexpr int kMaxCacheBlocks = 32'764;

constexpr int BlocksIn(int pixels) {
    return (pixels + kBlockSize - 1) / kBlockSize;
}

constexpr int CacheCapacity(int width, int height) {
    return std::clamp(BlocksIn(width) * BlocksIn(height), 1, kMaxCacheBlocks);
}

// The cursor.
constexpr int kCursorSize = 32;
/// As 0xRRGGBB.
constexpr std::uint32_t kCursorKeyColour = 0x008080;

}  // namespace kzs2
