/*
 * Carries the session's exchange with the server, from login to logout. SendLogin resolves the
 * host, and the first valid reply fixes the server's address and fills the shared session state
 * with the ids that later packets carry. Packets that need an answer go through the reliable
 * sender, the others through SendOnce. Anything that restarts the silence timer puts off the next
 * keepalive.
 */
#include "p2p/session/ServerLink.h"

#include <array>
#include <utility>

#include "p2p/session/PeerTable.h"
#include "p2p/transport/UdpSocket.h"
#include "shared/CodePage.h"

namespace {

constexpr std::uint32_t kKeepaliveAfterMs = 10'000;
constexpr std::uint32_t kPeerListPeriodMs = 20'000;
constexpr std::size_t kMaxChatBytes = 700;
constexpr std::size_t kMaxErrorBytes = 800;

/// By the reason's number.
constexpr std::array kRefusals = {kStatusServerFull,        kStatusNoProgramme,   kStatusAlreadyLoggedIn,
                                  kStatusLoggedInElsewhere, kStatusWrongPassword, kStatusExpired};
// Indexes the table above: only kStatusExpired passes on the server's own text.
constexpr std::uint32_t kRefusalWithText = 5;

// The senders return the cut length, so a host that passes 900 bytes learns that 700 were taken.
ByteView CutChat(ByteView text) {
    return text.first(std::min(text.size(), kMaxChatBytes));
}

}  // namespace

// The callback captures this object's address, so the link must stay where it was built. It must
// not run during construction either, as m_server is initialised after m_reliable.
CServerLink::CServerLink(const CSessionPart& part, CUdpSocket& udpSocket, CPeerTable& peers)
    : CSessionPart(part),
      m_udpSocket(udpSocket),
      m_peers(peers),
      m_reliable(m_environment.clock, [this](ByteView packet) { SendOnce(packet); }) {}

void CServerLink::SendOnce(ByteView packet) {
    // With a host name that did not resolve, the login times out like any that gets no answer.
    if (m_server.address != 0) m_udpSocket.SendTo(packet, m_server);
}

void CServerLink::SendLogin(const std::string& host) {
    m_server = {.address = m_environment.network.Resolve(host).value_or(0), .port = m_state.m_nServerPort};
    // Set before the request is built, which carries it. OnLoginAccepted later compares it with
    // the address that the server saw.
    m_state.m_local.address = m_environment.network.LocalAddressTowards(m_server.address);
    const LoginRequest login{.source = !m_cache.m_bViewer,
                             .relay = m_state.m_bRelay,
                             .channel = m_state.m_nChannel,
                             .local = m_state.m_local,
                             .account = m_state.m_strAccount};
    m_reliable.SendReliable(BuildLogin(m_reliable.NextSequence(), login, host));
}

void CServerLink::OnLoginReply(const Packet& packet, Endpoint from) {
    const auto reply = ParseLoginReply(packet.body);
    // Parsing comes first, so an unreadable reply leaves the login waiting and it is sent again. A
    // second good reply finds nothing waiting and is dropped.
    if (!reply || !m_reliable.OnAck(packet.command, packet.marker)) return;
    m_server.address = from.address;
    m_state.m_strServerAddr = DottedText(from.address);
    // A session id of zero means refusal, and the user id then holds the reason.
    if (reply->id.sessionId == 0) return OnLoginRefused(*reply);
    OnLoginAccepted(*reply);
}

bool CServerLink::IsServer(Endpoint sender) const {
    return sender.port == m_state.m_nServerPort && ParseDottedText(m_state.m_strServerAddr) == sender.address;
}

void CServerLink::OnLoginRefused(const LoginReply& reply) {
    const std::uint32_t reason = reply.id.userId;
    // Reason 2 gives kStatusAlreadyLoggedIn; 6 and above fall outside the table and give the
    // general failure.
    m_status.SetStatus(reason < kRefusals.size() ? kRefusals[reason] : kStatusLoginFailed,
                       reason == kRefusalWithText ? reply.refusalText : "");
}

void CServerLink::OnLoginAccepted(const LoginReply& reply) {
    m_state.m_nUserId = reply.id.userId;
    m_state.m_nSessionId = reply.id.sessionId;
    // A reply without a channel leaves the requested one in force.
    m_state.m_nChannel = reply.channel.value_or(m_state.m_nChannel);
    m_state.m_nOrderId = reply.orderId.value_or(0);
    m_state.m_nLoginExtra = reply.extra.value_or(0);

    const auto address = ParseServerAddress(reply.addressText);
    if (!address) return m_status.SetStatus(kStatusNewVersion);
    m_state.m_strPublicAddr = DottedText(address->endpoint.address);
    m_state.m_nPublicPort = address->endpoint.port;

    if (!reply.startPosition) return m_status.SetStatus(kStatusBadLoginReply);
    m_state.m_nStartPos = *reply.startPosition;
    // If the server sees the address that this host uses itself, nothing has translated it on the
    // way.
    m_state.m_bSameLan = address->endpoint.address == m_state.m_local.address;
    m_nSerial = 1;
    m_status.SetStatus(address->starred ? kStatusLoggedInStarred : kStatusLoggedIn);
    // Works only once the ids above are stored, since SendKeepalive does nothing before login.
    SendKeepalive(kPlainMarker);
}

// Sent once, with no wait for an answer. The ids stay set, so IsLoggedIn remains true afterwards.
bool CServerLink::Logout() {
    if (!m_state.IsLoggedIn()) return false;
    SendOnce(
        CPacketBuilder(PacketCommand::kLogout).Id(m_state.Id()).U32(m_cache.GetWritePosition()).Finish());
    return true;
}

// Without the pending check, each call after 10 seconds of silence would queue another keepalive.
// A server that falls silent is thus given up after 34 seconds at the earliest: 10 of silence,
// then 12 waits of 2.
void CServerLink::SendKeepaliveIfDue() {
    if (Now() - m_tLastServer > kKeepaliveAfterMs && !m_reliable.IsPending(PacketCommand::kKeepalive))
        SendKeepalive(kPlainMarker);
}

void CServerLink::SendKeepalive(std::uint8_t marker) {
    if (!m_state.IsLoggedIn()) return;
    const int freeSlots = m_state.m_nMaxPeers - static_cast<int>(m_peers.UploadPeers().size());
    const bool wholeFile = m_cache.IsComplete() && m_cache.GetProgressMap().IsComplete();
    Bytes packet = BuildKeepalive(marker, m_state.Id(), freeSlots, wholeFile);
    // An answer expects no acknowledgement. In the pending list it would also make IsPending hold
    // back our own keepalives.
    if (marker == kAnswerMarker) return SendOnce(packet);
    m_reliable.SendReliable(std::move(packet));
}

void CServerLink::OnKeepalive(const Packet& packet) {
    const auto keepalive = ParseServerKeepalive(packet.body);
    // Keepalives for another session change nothing, not even the silence timer.
    if (!keepalive || !m_state.IsLoggedIn() || keepalive->sessionId != m_state.m_nSessionId) return;
    RestartSilence();
    // The new order id is stored before the peers are told, and they are told only when it has
    // changed.
    if (std::exchange(m_state.m_nOrderId, keepalive->orderId) != keepalive->orderId) m_peers.SendGeneration();

    // A plain marker is the server asking, which needs an answer. Any other marker is one above
    // that of the keepalive it acknowledges, so one is subtracted for the lookup.
    if (packet.marker == kPlainMarker)
        SendKeepalive(kAnswerMarker);
    else
        m_reliable.OnAck(PacketCommand::kKeepalive, packet.marker - 1);

    // For a viewer the low byte is the programme's serial and the rest the count: 0x0001'2C05
    // means 300 online and serial 5. A source gets the count alone.
    m_state.m_nOnline = m_cache.m_bViewer ? keepalive->onlineWord >> 8 : keepalive->onlineWord;
    const auto serial = static_cast<std::uint8_t>(keepalive->onlineWord);
    // The order of the tests matters. A source stops at the first, which keeps its report counter
    // in m_nSerial intact; a viewer stores the new serial even while started, so the same change
    // cannot trigger a start later.
    if (m_cache.m_bViewer && std::exchange(m_nSerial, serial) != serial && !m_state.m_bStarted)
        RequestStart();
}

void CServerLink::RequestStart() {
    RestartSilence();
    m_reliable.SendReliable(
        CPacketBuilder(PacketCommand::kStart, m_reliable.NextSequence()).Id(m_state.Id()).Finish());
    m_state.m_nOnline = 0;
}

std::optional<StartReply> CServerLink::OnStartReply(const Packet& packet) {
    // A reply that matches no waiting request is dropped. Once matched, the request is not
    // repeated, even if the reply proves unreadable.
    if (!m_reliable.OnAck(PacketCommand::kStart, packet.marker)) return std::nullopt;
    RestartSilence();
    const auto reply = ParseStartReply(packet.body);
    if (!reply) m_status.SetStatus(kStatusNoProgramme);
    // The ids must match too, so a reply meant for an earlier login starts nothing.
    return reply && !m_state.m_bStarted && reply->id == m_state.Id() ? reply : std::nullopt;
}

void CServerLink::AskPeerList() {
    // Every request restarts the period, including those made outside AskPeerListIfDue.
    m_tPeerListAsked = Now();
    m_reliable.SendReliable(
        CPacketBuilder(PacketCommand::kPeerList, m_reliable.NextSequence()).Id(m_state.Id()).Finish());
}

void CServerLink::AskPeerListIfDue() {
    if (Now() - m_tPeerListAsked > kPeerListPeriodMs) AskPeerList();
}

// Unlike SendMessage, this is not repeated, so a lost line stays lost.
int CServerLink::SendChat(ByteView text) {
    const ByteView line = CutChat(text);
    SendOnce(CPacketBuilder(PacketCommand::kChat).Id(m_state.Id()).Append(line).Finish());
    return static_cast<int>(line.size());
}

int CServerLink::SendMessage(ByteView text) {
    const ByteView line = CutChat(text);
    m_reliable.SendReliable(CPacketBuilder(PacketCommand::kMessage, m_reliable.NextSequence())
                                .Id(m_state.Id())
                                .Append(line)
                                .Finish());
    return static_cast<int>(line.size());
}

void CServerLink::OnChat(const Packet& packet) {
    const auto line = ParseChatLine(packet.body);
    if (!line) return;
    // A source passes on every line with its sender in front. A viewer passes on only lines from
    // sender zero, and only if it is a relay.
    if (!m_cache.m_bViewer)
        m_status.PassLine(
            DottedText(line->sender).append(":").append(std::to_string(line->number)).append(line->text));
    else if (m_state.m_bRelay && line->sender == 0)
        m_status.PassLine(std::string(line->text));
}

void CServerLink::ReportError(std::string_view text) {
    // Converted before the cut, because the limit counts code page 936 bytes: 300 Chinese
    // characters take 900 bytes in UTF-8 but 600 here, and fit.
    const std::string report = ToCodePage936(text).substr(0, kMaxErrorBytes);
    SendOnce(CPacketBuilder(PacketCommand::kErrorReport).Id(m_state.Id()).Text(report).Finish());
}

void CServerLink::ReportSourcePosition() {
    // The marker counts the reports and returns to 0 after 255. A lost report is not repeated, as
    // the next one carries a newer position.
    CPacketBuilder out(PacketCommand::kSourcePosition, m_nSerial++);
    SendOnce(out.Id(m_state.Id()).U32(m_cache.GetWritePosition()).Finish());
}
