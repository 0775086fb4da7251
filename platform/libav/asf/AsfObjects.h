#pragma once

// An ASF file is a header, data packets of one size, and an index. Each is an object, as is each part of
// the header: a GUID, a 64-bit length and a body.

#include <array>

#include "shared/ByteWriter.h"

namespace asf {

using Guid = std::array<std::uint8_t, 16>;

constexpr Guid MakeGuid(std::uint32_t first, std::uint16_t second, std::uint16_t third, std::uint64_t rest) {
    const std::uint64_t low = first | std::uint64_t{second} << 32 | std::uint64_t{third} << 48;
    Guid guid{};
    for (std::size_t i = 0; i < 8; ++i) {
        guid[i] = static_cast<std::uint8_t>(low >> 8 * i);
        guid[15 - i] = static_cast<std::uint8_t>(rest >> 8 * i);
    }
    return guid;
}

constexpr Guid kHeader = MakeGuid(0x75B22630, 0x668E, 0x11CF, 0xA6D9'00AA0062CE6C);
constexpr Guid kData = MakeGuid(0x75B22636, 0x668E, 0x11CF, 0xA6D9'00AA0062CE6C);
constexpr Guid kSimpleIndex = MakeGuid(0x33000890, 0xE5B1, 0x11CF, 0x89F4'00A0C90349CB);
constexpr Guid kFileProperties = MakeGuid(0x8CABDCA1, 0xA947, 0x11CF, 0x8EE4'00C00C205365);
constexpr Guid kStreamProperties = MakeGuid(0xB7DC0791, 0xA9B7, 0x11CF, 0x8EE6'00C00C205365);
constexpr Guid kHeaderExtension = MakeGuid(0x5FBF03B5, 0xA92E, 0x11CF, 0x8EE3'00C00C205365);
constexpr Guid kHeaderExtensionReserved = MakeGuid(0xABD3D211, 0xA9BA, 0x11CF, 0x8EE6'00C00C205365);
constexpr Guid kExtendedStreamProperties = MakeGuid(0x14E6A5CB, 0xC672, 0x4332, 0x8399'A96952065B5A);
constexpr Guid kAudioMedia = MakeGuid(0xF8699E40, 0x5B4D, 0x11CF, 0xA8FD'00805F5C442B);
constexpr Guid kVideoMedia = MakeGuid(0xBC19EFC0, 0x5B4D, 0x11CF, 0xA8FD'00805F5C442B);
constexpr Guid kNoErrorCorrection = MakeGuid(0x20FB5700, 0x5B55, 0x11CF, 0xA8FD'00805F5C442B);
constexpr Guid kAudioSpread = MakeGuid(0xBFC3CD50, 0x618F, 0x11CF, 0x8BB2'00AA00B4E220);

/// Ties a file's objects together. Nothing needs it to differ from file to file.
constexpr Guid kFileId = {};

constexpr std::size_t kObjectHeadBytes = 24;
constexpr std::size_t kPacketBytes = 3200;
/// What a player buffers before it starts. Every time of presentation in the file includes it.
constexpr std::uint32_t kPrerollMs = 3100;

void WriteObject(CByteWriter& out, const Guid& guid, const auto& writeBody) {
    const std::size_t start = out.Size();
    out.Append(guid).U64Le(0);
    writeBody();
    out.PatchU32Le(start + guid.size(), out.Size() - start);
}

}  // namespace asf
