#pragma once

// The typical tables of the JPEG standard's Annex K.

#include <array>

#include "shared/Bytes.h"

constexpr int kJpegBlockValues = 64;

enum class JpegTable { Luminance, Chrominance };

/// For each zigzag position, the place of that coefficient in natural (row by row) order.
inline constexpr std::array<std::uint8_t, kJpegBlockValues> kJpegZigzag = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

/// In natural order.
using JpegQuantTable = std::array<std::uint8_t, kJpegBlockValues>;

/// A quality below 1 acts as 1, one above 100 as 100.
JpegQuantTable ScaledQuantTable(JpegTable table, int quality);

/// A Huffman table as a DHT segment holds it.
struct JpegHuffmanSpec {
    /// How many codes are 1, 2, ... 16 bits long.
    std::array<std::uint8_t, 16> counts;
    ByteView symbols;
};

const JpegHuffmanSpec& DcHuffmanSpec(JpegTable table);
const JpegHuffmanSpec& AcHuffmanSpec(JpegTable table);
