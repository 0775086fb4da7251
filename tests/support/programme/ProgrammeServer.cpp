/*
 * Runs channels over one UDP socket: a source's login opens a channel, and viewers may then join
 * it, ask for the start and for peers, and chat. OnDatagram sorts packets into logins,
 * introductions between two peers, and packets of members, which begin with the sender's id and
 * count as a sign of life. A progress report from the source puts the channel on air. A timer
 * removes members that have fallen silent, and when the source goes, its whole channel goes with
 * it.
 */
#include "tests/support/programme/ProgrammeServer.h"

#include <utility>

#include "shared/Text.h"

namespace {

// kFull is 0, so a refusal is recognised by the optional holding a value, not by the value itself.
enum Reason : std::uint32_t { kFull = 0, kNoProgramme = 1, kAlreadyLoggedIn = 2, kWrongPassword = 4 };
enum NegativeAnswer : std::uint8_t { kTargetGone = 1, kRefused = 4 };

constexpr std::uint32_t kSweepPeriodMs = 1000;
// Three missed keepalives.
constexpr std::uint32_t kSilenceMs = 35'000;
constexpr std::uint8_t kPeerListKey = 0x5A;
constexpr std::size_t kIdBytes = 8;
// A session starts out believing in serial 1; when it changes, those that wait ask for the start again.
constexpr std::uint8_t kSerialOffAir = 1;
constexpr std::uint8_t kSerialOnAir = 2;

Bytes Drop(PeerId id) {
    return CPacketBuilder(PacketCommand::kDrop).Id(id).Finish();
}

}  // namespace

// What a login packet says: `local` is the address the client believes it has, which Admit
// compares with the one the packet came from.
struct CProgrammeServer::Login {
    bool source = false;
    std::uint32_t channel = 0;
    Endpoint local;
    std::string account;
};

CProgrammeServer::CProgrammeServer(const CClock& clock, CTimers& timers, CNetwork& network,
                                   ServerOptions options)
    : m_clock(clock),
      m_options(std::move(options)),
      m_socket(network.OpenDatagram(m_options.port,
                                    [this](ByteView bytes, Endpoint from) { OnDatagram(bytes, from); })),
      m_sweeper(timers.CreateTimer([this] { RemoveTheSilent(); })) {
    m_sweeper->Start(kSweepPeriodMs);
}

std::optional<std::uint32_t> CProgrammeServer::ProgrammeOf(std::string_view fileName) const {
    for (const auto& [number, channel] : m_channels)
        if (channel.onAir && channel.onAir->fileName == fileName) return number;
    return std::nullopt;
}

void CProgrammeServer::OnDatagram(ByteView datagram, Endpoint from) {
    const auto packet = ParsePacket(datagram);
    if (!packet) return;
    switch (packet->command) {
    case PacketCommand::kViewerLogin:
    case PacketCommand::kSourceLogin:
        return OnLogin(*packet, from);
    case PacketCommand::kConnectToMe:
    case PacketCommand::kTunnelRequest:
    case PacketCommand::kTunnelAnswer:
        return OnIntroduction(*packet, from);
    case PacketCommand::kLanHello:
    case PacketCommand::kData:
        return;  // Meant for a peer that might have been on this port.
    default:
        break;
    }
    CByteReader in(packet->body);
    const PeerId id = ReadPeerId(in);
    if (!in.Ok()) return;
    CChannel* channel = ChannelOf(id.userId);
    Member* member = channel ? channel->Find(id) : nullptr;
    // An id that is no longer known, for instance after a removal or a restart of the server, is
    // answered with a drop.
    if (!member) return Send(Drop(id), from);
    member->lastHeard = m_clock.GetTickCount();
    OnMemberPacket(*packet, *channel, *member);
}

void CProgrammeServer::OnLogin(const Packet& packet, Endpoint from) {
    Bytes plain(packet.body.begin(), packet.body.end());
    // The body is XORed with the host name, repeated as often as needed; with a name of 6
    // characters, byte 7 is paired with character 1. The name must not be empty, because its
    // length is the divisor.
    for (std::size_t i = 0; i < plain.size(); ++i) plain[i] ^= m_options.host[i % m_options.host.size()];
    CByteReader in(plain);
    // Braced initialisers are evaluated from left to right, so these reads follow the order of the
    // fields in the packet.
    Login login{.source = packet.command == PacketCommand::kSourceLogin,
                .channel = in.U32Le(),
                .local = {in.U32Le(), static_cast<std::uint16_t>(in.U32Le())}};
    in.Skip(sizeof(std::uint32_t));
    login.account = in.ZeroEndedText();
    if (!in.Ok()) return;

    // The same socket again: a resend, or a new session whose predecessor did not say goodbye.
    Member* member = nullptr;
    for (auto& [number, channel] : m_channels)
        for (auto& [userId, known] : channel.Members())
            if (known.endpoint == from) member = &known;
    // An equal marker means a resend, which keeps its member and gets the same ids again. With
    // another marker the old member goes first; if it was a source, its channel and viewers go
    // too. `member` is cleared because Remove destroys what it points to.
    if (member && member->loginMarker != packet.marker) Remove(std::exchange(member, nullptr)->id.userId);

    CPacketBuilder reply(packet.command, packet.marker);
    // Port and address as the server sees them, in hexadecimal. Port 9032 and address 1 give "2",
    // "2348" and "00000001"; the fixed eight digits of the address show where the port ends.
    reply.Text(Printed("2%X%08X", from.port, from.address));
    // A resend skips the check, which would otherwise refuse a source because of its own channel.
    // A refusal has 0 where an accepted login has its session id, so that id must not be 0.
    if (const auto reason = member ? std::nullopt : RefusalOf(login))
        return Send(reply.U32(0).U32(*reason).Text(m_options.refusalText).Finish(), from);
    if (!member) member = &Admit(login, packet, from);
    reply.U32(member->id.sessionId).U32(member->id.userId).U32(login.channel).U32(m_options.startPosition);
    Send(reply.U32(member->orderId).U32(0).Finish(), from);
}

// A source is refused only when its channel number is taken; the configured refusal, password and
// limit concern viewers. Viewers need an existing channel, which ensures that the first member to
// join is a source.
std::optional<std::uint32_t> CProgrammeServer::RefusalOf(const Login& login) {
    const auto channel = m_channels.find(login.channel);
    if (login.source) return channel != m_channels.end() ? std::optional(kAlreadyLoggedIn) : std::nullopt;
    if (m_options.refusal) return m_options.refusal;
    if (channel == m_channels.end()) return kNoProgramme;
    if (!m_options.password.empty() && login.account != m_options.password) return kWrongPassword;
    if (channel->second.CountViewers() >= m_options.maxViewers) return kFull;
    return std::nullopt;
}

Member& CProgrammeServer::Admit(const Login& login, const Packet& packet, Endpoint from) {
    // The session id differs from one run of the server to the next, and is never 0.
    const std::uint32_t now = m_clock.GetTickCount();
    // User ids rise across all channels, so a channel's map order is its order of joining. Ticks
    // 1000 and 1001 both give session id 1001, but the user ids still tell such members apart.
    Member& member = m_channels[login.channel].Join({.id = {.userId = ++m_lastUserId, .sessionId = now | 1},
                                                     .loginMarker = packet.marker,
                                                     .endpoint = from,
                                                     .tcpPort = login.local.port,
                                                     .direct = login.local.address == from.address,
                                                     .lastHeard = now});
    Log(member, login.source ? "source login" : "viewer login");
    return member;
}

// An unknown id is ignored, which RemoveTheSilent relies on: removing a silent source also removes
// the viewers that may follow in its list. Everyone in the channel, the source included, is sent a
// drop.
void CProgrammeServer::Remove(std::uint32_t userId) {
    CChannel* channel = ChannelOf(userId);
    if (!channel) return;
    Log(channel->Members().at(userId), "left");
    if (channel->Source().id.userId != userId) return channel->Leave(userId);
    for (const auto& [id, member] : channel->Members()) Send(Drop(member.id), member.endpoint);
    std::erase_if(m_channels, [&](const auto& entry) { return &entry.second == channel; });
}

void CProgrammeServer::RemoveTheSilent() {
    // Collected first, because Remove changes the maps that are being walked through. The unsigned
    // difference of ticks stays right when the counter wraps.
    std::vector<std::uint32_t> silent;
    for (auto& [number, channel] : m_channels)
        for (const auto& [userId, member] : channel.Members())
            if (m_clock.GetTickCount() - member.lastHeard > kSilenceMs) silent.push_back(userId);
    for (const std::uint32_t userId : silent) Remove(userId);
}

void CProgrammeServer::OnMemberPacket(const Packet& packet, CChannel& channel, Member& member) {
    const std::string_view text = CByteReader(packet.body.subspan(kIdBytes)).ZeroEndedText();
    switch (packet.command) {
    case PacketCommand::kLogout:
        // Destroys `member`, and for a source `channel` as well, so neither may be used after
        // this.
        return Remove(member.id.userId);
    case PacketCommand::kKeepalive:
        // Only plain keepalives are answered; answering answers could go back and forth without
        // end.
        if (packet.marker == kPlainMarker) SendKeepalive(kAnswerMarker, channel, member);
        return;
    case PacketCommand::kStart:
        return OnStart(packet, channel, member);
    case PacketCommand::kPeerList:
        return OnPeerList(packet, channel, member);
    case PacketCommand::kChat:
        return OnChat(packet, channel, member);
    case PacketCommand::kMessage:
        Send(CPacketBuilder(packet.command, packet.marker).Finish(), member.endpoint);
        return Log(member, "message ", text);
    case PacketCommand::kErrorReport:
        return Log(member, "error ", text);
    case PacketCommand::kProgressReport:
        if (&member == &channel.Source()) OnProgressReport(packet, channel);
        return;
    default:
        return;
    }
}

void CProgrammeServer::SendKeepalive(std::uint8_t marker, CChannel& channel, const Member& member) {
    const auto online = static_cast<std::uint32_t>(channel.CountViewers());
    const std::uint8_t serial = channel.onAir ? kSerialOnAir : kSerialOffAir;
    CPacketBuilder keepalive(PacketCommand::kKeepalive, marker);
    // Viewers get the serial in the low byte: 3 viewers on air make 3 << 8 | 2 = 770, while the
    // source gets plain 3.
    keepalive.U32(&member == &channel.Source() ? online : online << 8 | serial);
    Send(keepalive.U32(member.id.sessionId).U32(member.orderId).Finish(), member.endpoint);
}

// Off air, the reply has an empty body and the member stays unstarted. Once started, it may be
// chosen as a feeder for later viewers.
void CProgrammeServer::OnStart(const Packet& packet, const CChannel& channel, Member& member) {
    CPacketBuilder reply(packet.command, packet.marker);
    if (const auto& programme = channel.onAir) {
        reply.Id(member.id)
            .U32(0)
            .U32(programme->position)
            .U16(0)
            .U16(programme->rate)
            .PaddedText(programme->fileName);
        member.started = true;
    }
    Send(reply.Finish(), member.endpoint);
}

void CProgrammeServer::OnPeerList(const Packet& packet, CChannel& channel, Member& member) {
    CPacketBuilder entries(packet.command, packet.marker);
    for (const Member* feeder : channel.FeedersOf(member))
        entries.U32(feeder->endpoint.address).U32(feeder->tcpPort).Id(feeder->id).U32(feeder->direct);
    Bytes list = entries.Finish();
    // Applies to the body alone; the packet header stays readable.
    for (std::uint8_t& byte : ByteSpan(list).subspan(kPacketHeaderBytes)) byte ^= kPeerListKey;
    Send(list, member.endpoint);
}

/// A viewer's line goes to the source, with the viewer's address; the source's goes to everybody.
void CProgrammeServer::OnChat(const Packet& packet, CChannel& channel, const Member& member) {
    const bool fromSource = &member == &channel.Source();
    const Endpoint sender = fromSource ? Endpoint{} : member.endpoint;
    const Bytes line = CPacketBuilder(packet.command)
                           .U32(sender.address)
                           .U32(sender.port)
                           .Append(packet.body.subspan(kIdBytes))
                           .Finish();
    // For a viewer's line the condition holds for the source alone, for the source's line it holds
    // for the viewers alone, so nobody gets their own line back.
    for (const auto& [userId, other] : channel.Members())
        if ((&other == &channel.Source()) != fromSource) Send(line, other.endpoint);
}

void CProgrammeServer::OnProgressReport(const Packet& packet, CChannel& channel) {
    CByteReader in(packet.body);
    in.Skip(kIdBytes + sizeof(std::uint32_t));
    Programme programme{.position = in.U32Le()};
    in.Skip(sizeof(std::uint16_t));
    programme.rate = in.U16Le();
    programme.fileName = in.ZeroEndedText();
    // A report cut short leaves the previous programme in place and gets no answer.
    if (!in.Ok()) return;

    CPacketBuilder answer(PacketCommand::kProgressAnswer, kAnswerMarker);
    Send(answer.U32(channel.CountViewers()).Finish(), channel.Source().endpoint);
    // Later reports only refresh position, rate and name. The first one finds nothing on air
    // before it, and the keepalives below then bring each member the new serial at once.
    if (std::exchange(channel.onAir, programme)) return;
    Log(channel.Source(), "on air ", programme.fileName);
    for (const auto& [userId, member] : channel.Members()) SendKeepalive(kPlainMarker, channel, member);
}

// Passes a packet between two members of one channel. The body starts with both user ids, then
// both session ids, the requester's ahead of the target's each time. Answers come from the target,
// other packets from the requester, and that speaker must be a known member or the packet is
// ignored. Introductions do not count as a sign of life.
void CProgrammeServer::OnIntroduction(const Packet& packet, Endpoint from) {
    CByteReader in(packet.body);
    PeerId requester{.userId = in.U32Le()};
    PeerId target{.userId = in.U32Le()};
    requester.sessionId = in.U32Le();
    target.sessionId = in.U32Le();
    const bool answer = packet.command == PacketCommand::kTunnelAnswer;
    const PeerId speaker = answer ? target : requester;
    CChannel* channel = ChannelOf(speaker.userId);
    if (!in.Ok() || !channel || !channel->Find(speaker)) return;

    const bool callBack = packet.command == PacketCommand::kConnectToMe;
    const Member* listener = channel->Find(answer ? requester : target);
    if (listener && callBack) {
        // The ids swap places, so the listener finds its own in the requester's position; tunnel
        // packets are passed on with their body unchanged.
        CPacketBuilder turned(packet.command);
        turned.U32(target.userId).U32(requester.userId).U32(target.sessionId).U32(requester.sessionId);
        Send(turned.Append(in.Rest()).Finish(), listener->endpoint);
    } else if (listener) {
        Send(CPacketBuilder(packet.command, packet.marker).Append(packet.body).Finish(), listener->endpoint);
    } else if (!answer) {
        // The target is gone, so the requester gets a negative answer that repeats the 16 bytes of
        // ids. An answer whose requester is gone is dropped silently.
        CPacketBuilder negative(PacketCommand::kTunnelAnswer, packet.marker);
        Send(negative.Append(packet.body.first(in.Position()))
                 .U32(0)
                 .U32(callBack ? kTargetGone : kRefused)
                 .Finish(),
             from);
    }
}

// User ids are unique across the server, so the first channel that contains one is the right one.
CChannel* CProgrammeServer::ChannelOf(std::uint32_t userId) {
    for (auto& [number, channel] : m_channels)
        if (channel.Members().contains(userId)) return &channel;
    return nullptr;
}

void CProgrammeServer::Log(const Member& member, std::string_view event, std::string_view detail) const {
    if (m_options.log) m_options.log(Printed("%u: ", member.id.userId).append(event).append(detail));
}
