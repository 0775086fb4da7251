#pragma once

#include "shared/Bytes.h"

/// The block cache's hash: polynomial 0xA001, most significant bit first, no final inversion.
std::uint16_t Crc16Update(std::uint16_t crc, ByteView bytes);
