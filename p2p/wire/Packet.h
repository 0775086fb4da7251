#pragma once

// The framing that all packets share. docs/protocol.md describes every one of them.

#include <optional>

#include "shared/ByteReader.h"
#include "shared/ByteWriter.h"

enum class PacketCommand : std::uint8_t {
    kViewerLogin = 100,
    kLogout = 101,
    kChat = 102,
    kAccept = 116,
    kSourceLogin = 119,
    kPublishOrder = 120,
    kStreamHeader = 121,
    kStart = 123,
    kSourcePosition = 124,
    kPing = 128,
    kStatus = 129,
    kTunnelAck = 139,
    kTunnelHello = 140,
    kTunnelHelloReply = 141,
    kTunnelAckAll = 142,
    kDrop = 145,
    kErrorReport = 163,
    kMessage = 166,
    kPeerList = 176,
    kBlockRequest = 177,
    kCancel = 178,
    kData = 179,
    kRefusal = 181,
    kConnectToMe = 182,
    kTunnelAnswer = 183,
    kHello = 184,
    kReject = 185,
    kLanHello = 187,
    kCloseNotice = 188,
    kKeepalive = 189,
    kTunnelRequest = 190,
    kOrderId = 192,
    kProgressReport = 193,
    kProgressAnswer = 194,
};

constexpr std::uint8_t kPlainMarker = 28;
constexpr std::uint8_t kAnswerMarker = 29;
constexpr std::uint8_t kOfflineMarker = 27;

constexpr std::size_t kPacketHeaderBytes = 4;
constexpr std::size_t kMaxPacketBytes = 40'960;
constexpr std::size_t kMaxStreamHeaderBytes = 20'000;

struct PacketHeader {
    std::uint8_t marker = 0;
    PacketCommand command{};
    std::uint16_t bodyLength = 0;

    std::size_t PacketLength() const { return kPacketHeaderBytes + bodyLength; }
};

struct Packet : PacketHeader {
    ByteView body;
};

/// What the server calls one login.
struct PeerId {
    std::uint32_t userId = 0;
    std::uint32_t sessionId = 0;

    bool operator==(const PeerId&) const = default;
};

/// Nothing while fewer than four bytes are there.
std::optional<PacketHeader> ParsePacketHeader(ByteView bytes);
/// Nothing unless the bytes are exactly one packet.
std::optional<Packet> ParsePacket(ByteView bytes);

/// Makes the header of a finished packet say how long its body is.
void PatchBodyLength(Bytes& packet);

PeerId ReadPeerId(CByteReader& in);
/// The rest of a body as a text whose last byte counts as its zero, whatever it holds.
std::string_view ReadClosingText(CByteReader& in);

/// The fields that were read, unless the body was too short for them.
template <typename Fields>
std::optional<Fields> IfWhole(const CByteReader& in, Fields fields) {
    return in.Ok() ? std::optional(std::move(fields)) : std::nullopt;
}

/// Builds one packet field by field; numbers are little-endian.
class CPacketBuilder {
public:
    explicit CPacketBuilder(PacketCommand command, std::uint8_t marker = kPlainMarker);

    CPacketBuilder& U8(std::uint8_t value);
    CPacketBuilder& U16(std::uint16_t value);
    CPacketBuilder& U32(std::uint32_t value);
    CPacketBuilder& Id(PeerId id) { return U32(id.userId).U32(id.sessionId); }
    CPacketBuilder& Append(ByteView bytes);
    /// A text and its zero byte.
    CPacketBuilder& Text(std::string_view text) { return Append(AsBytes(text)).U8(0); }
    /// A text, its zero byte and three more: the way most packets that end in a text end.
    CPacketBuilder& PaddedText(std::string_view text) { return Append(AsBytes(text)).U32(0); }

    [[nodiscard]] Bytes Finish();

private:
    Bytes m_packet;
};
