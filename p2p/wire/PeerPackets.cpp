#include "p2p/wire/PeerPackets.h"

#include <array>

namespace {

constexpr std::array<std::uint8_t, 800> kProbeFilling{};
constexpr std::uint32_t kProbeTotalBytes = 4060;

constexpr std::uint32_t kFirstFlag = 0x80'0000;
constexpr int kChannelShift = 24;
constexpr std::size_t kDataFieldBytes = 8;

}  // namespace

Bytes BuildHello(const Hello& hello) {
    CPacketBuilder out(PacketCommand::kHello);
    return out.Id(hello.id).U32(hello.position).U32(hello.channel).PaddedText(hello.idText).Finish();
}

std::optional<Hello> ParseHello(ByteView body) {
    CByteReader in(body);
    return IfWhole(in, Hello{.id = ReadPeerId(in),
                             .position = in.U32Le(),
                             .channel = in.U32Le(),
                             .idText = ReadClosingText(in)});
}

Bytes BuildLanHello(const LanHello& hello) {
    CPacketBuilder out(PacketCommand::kLanHello);
    return out.Id(hello.id).U32(hello.tcpPort).U32(hello.channel).PaddedText(hello.serverAddress).Finish();
}

std::optional<LanHello> ParseLanHello(ByteView body) {
    CByteReader in(body);
    return IfWhole(in, LanHello{.id = ReadPeerId(in),
                                .tcpPort = static_cast<std::uint16_t>(in.U32Le()),
                                .channel = in.U32Le(),
                                .serverAddress = ReadClosingText(in)});
}

Bytes BuildAccept(const Accept& accept) {
    return CPacketBuilder(PacketCommand::kAccept).U32(accept.position).U32(accept.orderId).Finish();
}

std::optional<Accept> ParseAccept(ByteView body) {
    CByteReader in(body);
    return IfWhole(in, Accept{.position = in.U32Le(), .orderId = in.U32Le()});
}

Bytes BuildSpeedProbe(std::uint32_t number) {
    return CPacketBuilder(PacketCommand::kAccept)
        .U32(number)
        .U32(kProbeTotalBytes)
        .Append(kProbeFilling)
        .Finish();
}

std::optional<SpeedProbe> ParseSpeedProbe(ByteView body) {
    CByteReader in(body);
    return IfWhole(in, SpeedProbe{.number = in.U32Le(), .totalBytes = in.U32Le()});
}

Bytes BuildStatus(std::uint8_t health, std::optional<std::uint32_t> position) {
    CPacketBuilder out(PacketCommand::kStatus, health);
    if (position) out.U32(*position);
    return out.Finish();
}

std::optional<std::uint32_t> ParseWord(ByteView body) {
    CByteReader in(body);
    return IfWhole(in, in.U32Le());
}

Bytes BuildCancel(BlockRange range) {
    return CPacketBuilder(PacketCommand::kCancel).U32(range.start).U32(range.length).Finish();
}

std::optional<BlockRange> ParseCancel(ByteView body) {
    CByteReader in(body);
    return IfWhole(in, BlockRange{.start = in.U32Le(), .length = in.U32Le()});
}

Bytes BuildBlockRequest(const WantedBlock& wanted) {
    const std::uint32_t word =
        wanted.length | (wanted.first ? kFirstFlag : 0) | std::uint32_t{wanted.channel} << kChannelShift;
    return CPacketBuilder(PacketCommand::kBlockRequest).U32(wanted.start).U32(word).Finish();
}

std::optional<WantedBlock> ParseBlockRequest(ByteView body) {
    CByteReader in(body);
    const std::uint32_t start = in.U32Le();
    const std::uint32_t word = in.U32Le();
    return IfWhole(in, WantedBlock{{.start = start, .length = word & kMaxRequestBytes},
                                   (word & kFirstFlag) != 0,
                                   static_cast<std::uint8_t>(word >> kChannelShift)});
}

void AppendBlockData(Bytes& out, const BlockData& data) {
    CByteWriter writer(out);
    writer.U8(kPlainMarker).U8(static_cast<std::uint8_t>(PacketCommand::kData));
    writer.U16Le(kDataFieldBytes + data.bytes.size());
    writer.U32Le(data.position).U8(data.first).U8(data.channel).U16Le(0).Append(data.bytes);
}

std::optional<BlockData> ParseBlockData(ByteView body) {
    CByteReader in(body);
    BlockData data{.position = in.U32Le(), .first = in.U8() != 0, .channel = in.U8()};
    in.Skip(sizeof(std::uint16_t));
    data.bytes = in.Rest();
    return IfWhole(in, data);
}

Bytes BuildRefusal(const Refusal& refusal) {
    return CPacketBuilder(PacketCommand::kRefusal).U32(refusal.restartAt).U32(refusal.oldestHeld).Finish();
}

std::optional<Refusal> ParseRefusal(ByteView body) {
    CByteReader in(body);
    return IfWhole(in, Refusal{.restartAt = in.U32Le(), .oldestHeld = in.U32Le()});
}
