#include "p2p/wire/ServerPackets.h"

#include <array>

namespace {

constexpr std::uint32_t kProtocolVersion = 1002;
constexpr std::uint32_t kRelayFlag = 0x8000;
constexpr std::uint32_t kAttemptsLeft = 0x00FF'0000;
constexpr std::uint32_t kOneAttempt = 0x0001'0000;
constexpr std::size_t kLoginFlagsOffset = 16;

constexpr std::uint32_t kFreeSlotsMask = 0x7FFF;
constexpr std::uint32_t kFileCompleteFlag = 0x8000;

constexpr std::size_t kMinStartReplyBytes = 24;
constexpr std::size_t kListedPeerBytes = 20;
constexpr std::uint8_t kPeerListKey = 0x5A;
constexpr std::uint32_t kDirectFlag = 1;
constexpr std::size_t kSubSocketIndexOffset = 20;

std::optional<std::uint32_t> ReadOptionalWord(CByteReader& in) {
    const std::uint32_t word = in.U32Le();
    return IfWhole(in, word);
}

/// Upper-case digits only; the number ends at the first other character.
std::uint32_t HexToInt(std::string_view text) {
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    std::uint32_t value = 0;
    for (const char digit : text.substr(0, text.find_first_not_of(kDigits)))
        value = value << 4 | static_cast<std::uint32_t>(kDigits.find(digit));
    return value;
}

CPacketBuilder& WriteParties(CPacketBuilder& out, const Introduction& introduction) {
    out.U32(introduction.requester.userId).U32(introduction.target.userId);
    return out.U32(introduction.requester.sessionId)
        .U32(introduction.target.sessionId)
        .U32(introduction.port);
}

Introduction ReadParties(CByteReader& in) {
    Introduction introduction;
    introduction.requester.userId = in.U32Le();
    introduction.target.userId = in.U32Le();
    introduction.requester.sessionId = in.U32Le();
    introduction.target.sessionId = in.U32Le();
    introduction.port = static_cast<std::uint16_t>(in.U32Le());
    return introduction;
}

}  // namespace

Bytes BuildLogin(std::uint8_t sequence, const LoginRequest& login, std::string_view host) {
    CPacketBuilder out(login.source ? PacketCommand::kSourceLogin : PacketCommand::kViewerLogin, sequence);
    out.U32(login.channel).U32(login.local.address).U32(login.local.port);
    out.U32(kProtocolVersion | kAttemptsLeft | (login.relay ? kRelayFlag : 0));
    Bytes packet = out.PaddedText(login.account).Finish();

    const ByteSpan body = ByteSpan(packet).subspan(kPacketHeaderBytes);
    for (std::size_t i = 0; i < body.size(); ++i) body[i] ^= host[i % host.size()];
    return packet;
}

void CountLoginResend(Bytes& packet) {
    const std::uint32_t scrambledFlags = CByteReader(ByteView(packet).subspan(kLoginFlagsOffset)).U32Le();
    CByteWriter(packet).PatchU32Le(kLoginFlagsOffset, scrambledFlags - kOneAttempt);
}

std::optional<LoginReply> ParseLoginReply(ByteView body) {
    CByteReader in(body);
    LoginReply reply{.addressText = in.ZeroEndedText()};
    reply.id.sessionId = in.U32Le();
    reply.id.userId = in.U32Le();
    if (!in.Ok()) return std::nullopt;

    reply.refusalText = CByteReader(in).ZeroEndedText();
    for (auto* word : {&reply.channel, &reply.startPosition, &reply.orderId, &reply.extra})
        *word = ReadOptionalWord(in);
    return reply;
}

std::optional<PublicAddress> ParseServerAddress(std::string_view addressText) {
    if (addressText.empty() || addressText[0] < '1' || addressText[0] > '4') return std::nullopt;
    const char type = addressText[0];
    const std::string_view digits = addressText.substr(1);
    const std::size_t addressDigits = type == '1' || type == '3' ? 7 : 8;
    if (digits.size() <= addressDigits) return std::nullopt;

    const std::size_t portDigits = digits.size() - addressDigits;
    const Endpoint endpoint{.address = HexToInt(digits.substr(portDigits)),
                            .port = static_cast<std::uint16_t>(HexToInt(digits.substr(0, portDigits)))};
    return PublicAddress{.endpoint = endpoint, .starred = type >= '3'};
}

Bytes BuildKeepalive(std::uint8_t marker, PeerId self, int freeSlots, bool fileComplete) {
    const std::uint32_t word =
        (std::max(freeSlots, 0) & kFreeSlotsMask) | (fileComplete ? kFileCompleteFlag : 0);
    return CPacketBuilder(PacketCommand::kKeepalive, marker).Id(self).U32(word).Finish();
}

std::optional<ServerKeepalive> ParseServerKeepalive(ByteView body) {
    CByteReader in(body);
    return IfWhole(in,
                   ServerKeepalive{.onlineWord = in.U32Le(), .sessionId = in.U32Le(), .orderId = in.U32Le()});
}

std::optional<StartReply> ParseStartReply(ByteView body) {
    if (body.size() < kMinStartReplyBytes) return std::nullopt;
    CByteReader in(body);
    StartReply reply{.id = ReadPeerId(in)};
    in.Skip(sizeof(std::uint32_t));
    reply.totalOrStart = in.U32Le();
    in.Skip(sizeof(std::uint16_t));
    reply.rate = in.U16Le();
    reply.fileName = in.ZeroEndedText();
    return reply;
}

std::optional<ChatLine> ParseChatLine(ByteView body) {
    CByteReader in(body);
    return IfWhole(in, ChatLine{.sender = in.U32Le(),
                                .number = static_cast<std::int32_t>(in.U32Le()),
                                .text = in.ZeroEndedText()});
}

std::optional<std::vector<ListedPeer>> ParsePeerList(ByteView body) {
    if (body.size() % kListedPeerBytes != 0) return std::nullopt;
    Bytes plain(body.begin(), body.end());
    for (std::uint8_t& byte : plain) byte ^= kPeerListKey;

    std::vector<ListedPeer> peers;
    for (CByteReader in(plain); in.Remaining() > 0;) {
        peers.push_back({.endpoint = {.address = in.U32Le(), .port = static_cast<std::uint16_t>(in.U32Le())},
                         .id = ReadPeerId(in),
                         .direct = (in.U32Le() & kDirectFlag) != 0});
    }
    return peers;
}

Bytes BuildProgressReport(PeerId self, std::uint32_t position, std::uint16_t rate,
                          std::string_view fileName) {
    CPacketBuilder out(PacketCommand::kProgressReport);
    return out.Id(self).U32(self.sessionId).U32(position).U16(0).U16(rate).PaddedText(fileName).Finish();
}

Bytes BuildConnectToMe(const Introduction& request) {
    CPacketBuilder out(PacketCommand::kConnectToMe);
    return WriteParties(out, request).PaddedText(request.addressText).Finish();
}

std::optional<Introduction> ParseConnectToMe(ByteView body) {
    CByteReader in(body);
    Introduction request = ReadParties(in);
    request.addressText = in.ZeroEndedText();
    return IfWhole(in, request);
}

Bytes BuildTunnelIntroduction(PacketCommand command, std::uint8_t marker, const Introduction& introduction) {
    CPacketBuilder out(command, marker);
    return WriteParties(out, introduction)
        .U8(introduction.subSocketIndex)
        .PaddedText(introduction.addressText)
        .Finish();
}

std::optional<Introduction> ParseTunnelIntroduction(ByteView body) {
    CByteReader in(body);
    Introduction introduction = ReadParties(in);
    introduction.subSocketIndex = in.U8();
    introduction.addressText = in.ZeroEndedText();
    return IfWhole(in, introduction);
}

Bytes BuildTunnelRefusal(const Packet& request) {
    std::array<std::uint8_t, kNegativeAnswerBytes> body{};
    std::copy_n(request.body.begin(), std::min(request.body.size(), body.size()), body.begin());
    body[kSubSocketIndexOffset] = kAnswerRefused;
    return CPacketBuilder(PacketCommand::kTunnelAnswer, request.marker).Append(body).Finish();
}
