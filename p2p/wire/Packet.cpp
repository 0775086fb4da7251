#include "p2p/wire/Packet.h"

namespace {

constexpr std::size_t kBodyLengthOffset = 2;
// Most packets are no longer, and are then built with a single allocation.
constexpr std::size_t kUsualPacketBytes = 64;

}  // namespace

std::optional<PacketHeader> ParsePacketHeader(ByteView bytes) {
    CByteReader in(bytes);
    const PacketHeader header{.marker = in.U8(), .command = PacketCommand{in.U8()}, .bodyLength = in.U16Le()};
    return IfWhole(in, header);
}

std::optional<Packet> ParsePacket(ByteView bytes) {
    const auto header = ParsePacketHeader(bytes);
    if (!header || header->PacketLength() != bytes.size()) return std::nullopt;
    return Packet{*header, bytes.subspan(kPacketHeaderBytes)};
}

void PatchBodyLength(Bytes& packet) {
    CByteWriter(packet).PatchU16Le(kBodyLengthOffset, packet.size() - kPacketHeaderBytes);
}

PeerId ReadPeerId(CByteReader& in) {
    return {.userId = in.U32Le(), .sessionId = in.U32Le()};
}

std::string_view ReadClosingText(CByteReader& in) {
    return in.FixedText(std::max<std::size_t>(in.Remaining(), 1) - 1);
}

CPacketBuilder::CPacketBuilder(PacketCommand command, std::uint8_t marker) {
    m_packet.reserve(kUsualPacketBytes);
    U8(marker).U8(static_cast<std::uint8_t>(command)).U16(0);
}

CPacketBuilder& CPacketBuilder::U8(std::uint8_t value) {
    m_packet.push_back(value);
    return *this;
}

CPacketBuilder& CPacketBuilder::U16(std::uint16_t value) {
    CByteWriter(m_packet).U16Le(value);
    return *this;
}

CPacketBuilder& CPacketBuilder::U32(std::uint32_t value) {
    CByteWriter(m_packet).U32Le(value);
    return *this;
}

CPacketBuilder& CPacketBuilder::Append(ByteView bytes) {
    CByteWriter(m_packet).Append(bytes);
    return *this;
}

Bytes CPacketBuilder::Finish() {
    PatchBodyLength(m_packet);
    return std::move(m_packet);
}
