#pragma once

// What two peers say to each other. A parser takes a packet's body and gives nothing when that is too
// short; the texts and bytes that it gives point into the body.

#include "p2p/wire/Packet.h"

struct Hello {
    PeerId id;
    std::uint32_t position = 0;
    std::uint32_t channel = 0;
    /// Names the server, and for an on-demand programme the file's length.
    std::string_view idText;
};
Bytes BuildHello(const Hello& hello);
std::optional<Hello> ParseHello(ByteView body);

struct LanHello {
    PeerId id;
    std::uint16_t tcpPort = 0;
    std::uint32_t channel = 0;
    std::string_view serverAddress;
};
Bytes BuildLanHello(const LanHello& hello);
std::optional<LanHello> ParseLanHello(ByteView body);

struct Accept {
    std::uint32_t position = 0;
    std::uint32_t orderId = 0;
};
Bytes BuildAccept(const Accept& accept);
std::optional<Accept> ParseAccept(ByteView body);

/// The probes follow the accept under the same command; the time that they take gives the peer's speed.
constexpr std::uint32_t kSpeedProbes = 5;
struct SpeedProbe {
    std::uint32_t number = 0;
    std::uint32_t totalBytes = 0;
};
Bytes BuildSpeedProbe(std::uint32_t number);
std::optional<SpeedProbe> ParseSpeedProbe(ByteView body);

/// Without a position before the programme has started.
Bytes BuildStatus(std::uint8_t health, std::optional<std::uint32_t> position);

/// A body that begins with one number.
std::optional<std::uint32_t> ParseWord(ByteView body);

struct BlockRange {
    std::uint32_t start = 0;
    std::uint32_t length = 0;

    std::uint32_t End() const { return start + length; }
};
Bytes BuildCancel(BlockRange range);
std::optional<BlockRange> ParseCancel(ByteView body);

constexpr std::uint32_t kMaxRequestBytes = 0x7F'FFFF;
struct WantedBlock : BlockRange {
    /// The asker holds nothing before this block, so it needs the stream header too.
    bool first = false;
    /// The low byte of the programme number.
    std::uint8_t channel = 0;
};
Bytes BuildBlockRequest(const WantedBlock& wanted);
std::optional<WantedBlock> ParseBlockRequest(ByteView body);

struct BlockData {
    std::uint32_t position = 0;
    bool first = false;
    std::uint8_t channel = 0;
    ByteView bytes;
};
/// Appends, because this is the one packet that is sent all the time.
void AppendBlockData(Bytes& out, const BlockData& data);
std::optional<BlockData> ParseBlockData(ByteView body);

struct Refusal {
    std::uint32_t restartAt = 0;
    std::uint32_t oldestHeld = 0;
};
Bytes BuildRefusal(const Refusal& refusal);
std::optional<Refusal> ParseRefusal(ByteView body);
