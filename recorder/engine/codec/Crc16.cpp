#include "recorder/engine/codec/Crc16.h"

#include <array>

namespace {

constexpr unsigned kPolynomial = 0xA001;
/// Bytes taken in one step. One at a time, each table look-up would have to wait for the one before.
constexpr std::size_t kStep = 16;

/// Entry [n][v] is the CRC of the byte v with n zero bytes after it.
using Tables = std::array<std::array<std::uint16_t, 256>, kStep>;

constexpr Tables Crc16BuildTable() {
    Tables tables{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        unsigned crc = byte << 8;
        for (auto& table : tables) {
            for (int bit = 0; bit < 8; ++bit) crc = crc << 1 ^ (crc & 0x8000 ? kPolynomial : 0);
            table[byte] = static_cast<std::uint16_t>(crc);
        }
    }
    return tables;
}

constexpr Tables kCrcTable = Crc16BuildTable();

}  // namespace

std::uint16_t Crc16Update(std::uint16_t crc, ByteView bytes) {
    for (; bytes.size() >= kStep; bytes = bytes.subspan(kStep)) {
        unsigned next = 0;
        for (std::size_t i = 2; i < kStep; ++i) next ^= kCrcTable[kStep - 1 - i][bytes[i]];
        crc =
            next ^ kCrcTable[kStep - 1][bytes[0] ^ crc >> 8] ^ kCrcTable[kStep - 2][bytes[1] ^ (crc & 0xFF)];
    }
    for (const std::uint8_t byte : bytes) crc = kCrcTable[0][byte ^ crc >> 8] ^ crc << 8;
    return crc;
}
