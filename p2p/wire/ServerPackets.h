#pragma once

// What a session and the programme server say to each other. A parser takes a packet's body and gives
// nothing when that is too short; the texts that it gives point into the body.

#include "p2p/env/Endpoint.h"
#include "p2p/wire/Packet.h"

struct LoginRequest {
    bool source = false;
    bool relay = false;
    std::uint32_t channel = 0;
    Endpoint local;
    std::string_view account;
};
/// The body is scrambled with the host text, which must not be empty.
Bytes BuildLogin(std::uint8_t sequence, const LoginRequest& login, std::string_view host);
/// Changes a login packet before each resend, so that the server can count the attempts.
void CountLoginResend(Bytes& packet);

struct LoginReply {
    std::string_view addressText;
    /// A session id of 0 is a refusal; the user id is then its reason.
    PeerId id;
    std::string_view refusalText;
    std::optional<std::uint32_t> channel, startPosition, orderId, extra;
};
std::optional<LoginReply> ParseLoginReply(ByteView body);

/// This host as the server sees it.
struct PublicAddress {
    Endpoint endpoint;
    bool starred = false;
};
std::optional<PublicAddress> ParseServerAddress(std::string_view addressText);

Bytes BuildKeepalive(std::uint8_t marker, PeerId self, int freeSlots, bool fileComplete);

struct ServerKeepalive {
    std::uint32_t onlineWord = 0;
    std::uint32_t sessionId = 0;
    std::uint32_t orderId = 0;
};
std::optional<ServerKeepalive> ParseServerKeepalive(ByteView body);

struct StartReply {
    PeerId id;
    /// An on-demand file's length, or where to begin in a live stream.
    std::uint32_t totalOrStart = 0;
    std::uint16_t rate = 0;
    /// Empty for a live programme.
    std::string_view fileName;
};
std::optional<StartReply> ParseStartReply(ByteView body);

struct ChatLine {
    Ipv4 sender = 0;
    std::int32_t number = 0;
    std::string_view text;
};
std::optional<ChatLine> ParseChatLine(ByteView body);

struct ListedPeer {
    Endpoint endpoint;
    PeerId id;
    bool direct = false;
};
std::optional<std::vector<ListedPeer>> ParsePeerList(ByteView body);

Bytes BuildProgressReport(PeerId self, std::uint32_t position, std::uint16_t rate, std::string_view fileName);

/// One session's word to another, which the server passes on.
struct Introduction {
    PeerId requester;
    PeerId target;
    /// Where the one who speaks can be reached.
    std::uint16_t port = 0;
    std::uint8_t subSocketIndex = 0;
    std::string_view addressText;
};
Bytes BuildConnectToMe(const Introduction& request);
std::optional<Introduction> ParseConnectToMe(ByteView body);
/// A tunnel request, or the answer that accepts one.
Bytes BuildTunnelIntroduction(PacketCommand command, std::uint8_t marker, const Introduction& introduction);
std::optional<Introduction> ParseTunnelIntroduction(ByteView body);

/// A tunnel answer of just this length is negative, and has a reason in place of the sub-socket index.
constexpr std::size_t kNegativeAnswerBytes = 24;
constexpr std::uint8_t kAnswerTargetGone = 1;
constexpr std::uint8_t kAnswerRefused = 4;
Bytes BuildTunnelRefusal(const Packet& request);
