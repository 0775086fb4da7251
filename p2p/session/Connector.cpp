#include "p2p/session/Connector.h"

#include "p2p/session/ServerLink.h"

namespace {

constexpr std::size_t kSpareDownloadPeers = 4;
constexpr std::size_t kSpareUploadPeers = 10;
constexpr int kToleratedFailures = 3;
constexpr std::uint32_t kTunnelAttemptMs = 20'000;

/// Where the one who speaks in an introduction can be reached.
std::optional<Endpoint> EndpointOf(const Introduction& introduction) {
    const auto address = ParseDottedText(introduction.addressText);
    return address ? std::optional(Endpoint{*address, introduction.port}) : std::nullopt;
}

}  // namespace

CConnector::CConnector(const CSessionPart& part, CPeerEvents& events, CUdpSocket& udpSocket,
                       CServerLink& server, CCandidateTable& candidates, CPeerTable& peers)
    : CSessionPart(part),
      m_events(events),
      m_udpSocket(udpSocket),
      m_server(server),
      m_candidates(candidates),
      m_peers(peers) {}

void CConnector::OnPeerList(const Packet& packet) {
    auto listed = ParsePeerList(packet.body);
    if (!listed) return;
    m_server.Reliable().OnAck(PacketCommand::kPeerList, packet.marker);
    if (listed->empty()) return;
    listed->resize(std::min(listed->size(), CCandidateTable::kSize));
    DropUnlisted(*listed);
    for (const ListedPeer& peer : *listed) AddCandidate(peer);
}

void CConnector::DropUnlisted(const std::vector<ListedPeer>& listed) {
    const auto isUnlisted = [&](const PeerEntry& entry) {
        return std::ranges::find(listed, entry.id, &ListedPeer::id) == listed.end();
    };
    m_candidates.ForgetFailures(isUnlisted);
    for (std::size_t i = 0; i < CCandidateTable::kSize; ++i) {
        const PeerEntry& entry = m_candidates[i];
        if (entry.IsFree() || entry.onLan || !isUnlisted(entry)) continue;
        m_candidates.ForgetFailures(
            [&](const PeerEntry& failed) { return failed.id.userId == entry.id.userId; });
        m_peers.DropCandidate(i);
    }
}

void CConnector::AddCandidate(const ListedPeer& listed) {
    if (listed.id.userId == 0 || listed.id.userId == m_state.m_nUserId || m_candidates.Find(listed.id))
        return;
    if (m_candidates.CountFailures(listed.id) > kToleratedFailures && m_peers.DownloadPeers().size() > 1)
        return;
    if (const auto free = m_candidates.FindFree()) {
        m_candidates[*free] = {.id = listed.id,
                               .endpoint = listed.endpoint,
                               .direct = listed.direct,
                               .state = CandidateState::kKnown};
    }
}

bool CConnector::HasEnoughPeers(std::size_t count) const {
    return count >= m_state.m_nMinPeers + kSpareDownloadPeers;
}

std::size_t CConnector::UploadLimit() const {
    return m_state.m_nMaxPeers + kSpareUploadPeers;
}

void CConnector::ConnectCandidates() {
    bool tunnelTried = false;
    for (std::size_t i = 0; i < CCandidateTable::kSize; ++i) {
        const PeerEntry& entry = m_candidates[i];
        if (entry.state == CandidateState::kKnown) {
            if (tunnelTried || HasEnoughPeers(m_peers.DownloadPeers().size())) continue;
            tunnelTried = !entry.direct;
            Connect(i);
        } else if (entry.state == CandidateState::kTunnelling &&
                   Now() - entry.tunnelAttemptAt > kTunnelAttemptMs) {
            m_candidates[i].state = CandidateState::kKnown;
            if (CPeerSocket* peer = m_peers.FindPeerOfCandidate(i))
                m_peers.ClosePeer(*peer, FailureReason::kCannotConnect);
        }
    }
    m_server.AskPeerListIfDue();
}

void CConnector::Connect(std::size_t candidate) {
    if (!m_candidates[candidate].direct || !ConnectPeer(candidate))
        ConnectViaServer(candidate, m_state.m_bRelay);
}

PeerPtr CConnector::NewPeer(PeerId id, Endpoint endpoint) const {
    auto peer = std::make_shared<CPeerSocket>(m_events, m_cache);
    peer->SetId(id);
    peer->m_endpoint = endpoint;
    return peer;
}

PeerPtr CConnector::NewTcpPeer(PeerId id, Endpoint endpoint) const {
    auto stream = m_environment.network.Connect(endpoint);
    if (!stream) return nullptr;
    PeerPtr peer = NewPeer(id, endpoint);
    peer->AttachStream(std::move(stream));
    return peer;
}

PeerPtr CConnector::NewTunnelPeer(PeerId id, Endpoint endpoint) const {
    PeerPtr peer = NewPeer(id, endpoint);
    return peer->AttachTunnel(m_environment, m_udpSocket) ? peer : nullptr;
}

/// One that fetches from us although it comes before us is closed, so that a later try can turn it round.
bool CConnector::IsConnectedAlready(PeerId id) {
    CPeerSocket* incoming = m_peers.FindIncomingPeer(id);
    if (!incoming) return m_peers.FindOutgoingPeer(id) != nullptr;
    if (incoming->m_nPeerOrderId != 0 && incoming->m_nPeerOrderId < m_state.m_nOrderId)
        m_peers.ClosePeer(*incoming);
    return true;
}

/// False when it failed at once.
bool CConnector::ConnectPeer(std::size_t candidate) {
    PeerEntry& entry = m_candidates[candidate];
    if (IsConnectedAlready(entry.id)) return true;
    PeerPtr peer = NewTcpPeer(entry.id, entry.endpoint);
    if (!peer) return false;
    peer->m_nCandidate = candidate;
    entry.state = CandidateState::kConnecting;
    m_peers.AddDownloadPeer(std::move(peer));
    return true;
}

void CConnector::ConnectViaServer(std::size_t candidate, bool callBack) {
    PeerEntry& entry = m_candidates[candidate];
    if (m_state.m_strPublicAddr.empty() || m_state.m_nPublicPort == 0 || IsConnectedAlready(entry.id)) return;
    if (!callBack) return RequestTunnel(candidate);
    m_server.SendOnce(BuildConnectToMe({.requester = m_state.Id(),
                                        .target = entry.id,
                                        .port = m_state.m_local.port,
                                        .addressText = m_state.m_strPublicAddr}));
    entry.state = CandidateState::kConnecting;
}

void CConnector::RequestTunnel(std::size_t candidate) {
    PeerEntry& entry = m_candidates[candidate];
    PeerPtr peer = NewTunnelPeer(entry.id, entry.endpoint);
    if (!peer) return;
    peer->m_nCandidate = candidate;
    entry.state = CandidateState::kTunnelling;
    entry.tunnelAttemptAt = Now();

    const Introduction request{.requester = m_state.Id(),
                               .target = entry.id,
                               .port = m_state.m_nPublicPort,
                               .subSocketIndex = peer->GetLocalIndex(),
                               .addressText = m_state.m_strPublicAddr};
    m_peers.AddDownloadPeer(std::move(peer));
    CReliableSender& sender = m_server.Reliable();
    sender.SendReliable(
        BuildTunnelIntroduction(PacketCommand::kTunnelRequest, sender.NextSequence(), request));
}

void CConnector::AcceptPeer(std::unique_ptr<CStreamSocket> accepted, Endpoint from) {
    if (m_peers.UploadPeers().size() > UploadLimit()) return;
    PeerPtr peer = NewPeer({}, from);
    peer->AttachStream(std::move(accepted));
    m_peers.AddUploadPeer(std::move(peer));
}

void CConnector::OnConnectFailed(CPeerSocket& peer) {
    const auto candidate = peer.m_nCandidate;
    if (!candidate || !peer.IsTcp()) return m_peers.ClosePeer(peer, FailureReason::kCannotConnect);

    // A direct attempt falls back to a tunnel, even for a relay.
    peer.m_nCandidate.reset();
    m_peers.ClosePeer(peer);
    m_candidates[*candidate].state = CandidateState::kKnown;
    ConnectViaServer(*candidate, false);
}

void CConnector::OnConnectToMe(const Packet& packet) {
    // The server has turned the request round: the one to connect to stands in the target's place.
    const auto request = ParseConnectToMe(packet.body);
    if (!request) return;
    if (const auto endpoint = EndpointOf(*request)) ConnectNamedPeer(request->target, *endpoint);
}

void CConnector::ConnectNamedPeer(PeerId id, Endpoint endpoint) {
    if (IsConnectedAlready(id)) return;
    if (PeerPtr peer = NewTcpPeer(id, endpoint)) m_peers.AddUploadPeer(std::move(peer));
}

void CConnector::OnTunnelRequest(const Packet& packet) {
    const auto request = ParseTunnelIntroduction(packet.body);
    if (!request) return;
    const CPeerSocket* peer = OpenTunnelFor(*request);
    if (!peer) return m_server.SendOnce(BuildTunnelRefusal(packet));

    Introduction answer = *request;
    answer.port = m_state.m_nPublicPort;
    answer.subSocketIndex = peer->GetLocalIndex();
    answer.addressText = m_state.m_strPublicAddr;
    m_server.SendOnce(BuildTunnelIntroduction(PacketCommand::kTunnelAnswer, packet.marker, answer));
}

/// Null to refuse.
CPeerSocket* CConnector::OpenTunnelFor(const Introduction& request) {
    const auto endpoint = EndpointOf(request);
    if (!endpoint || m_peers.UploadPeers().size() >= UploadLimit()) return nullptr;
    if (CPeerSocket* known = m_peers.FindIncomingPeer(request.requester))
        return known->m_bActive || known->IsTcp() ? nullptr : known;

    const PeerPtr peer = NewTunnelPeer(request.requester, *endpoint);
    if (!peer) return nullptr;
    peer->SetSubIndex(request.subSocketIndex);
    if (!peer->StartTunnel(m_state.m_nUserId)) return nullptr;
    m_peers.AddUploadPeer(peer);
    return peer.get();
}

void CConnector::OnTunnelAnswer(const Packet& packet) {
    const auto answer = ParseTunnelIntroduction(packet.body);
    if (!answer || packet.body.size() < kNegativeAnswerBytes) return;
    if (answer->requester.userId != m_state.m_nUserId || answer->target.userId == 0) return;
    const auto acknowledge = [&] {
        return m_server.Reliable().OnAck(PacketCommand::kTunnelRequest, packet.marker);
    };

    if (packet.body.size() > kNegativeAnswerBytes) {
        if (acknowledge()) OnTunnelAccepted(*answer);
    } else if (answer->subSocketIndex == kAnswerRefused) {
        if (acknowledge()) FailTunnelAttempt(m_candidates.FindUser(answer->target.userId));
    } else if (answer->subSocketIndex == kAnswerTargetGone) {
        // clang-tidy 16 does not see that the loop's condition checks `gone`.
        // NOLINTNEXTLINE(bugprone-unchecked-optional-access)
        while (const auto gone = m_candidates.FindUser(answer->target.userId)) m_peers.DropCandidate(*gone);
    }
}

void CConnector::OnTunnelAccepted(const Introduction& answer) {
    const auto candidate = m_candidates.Find(answer.target);
    if (!candidate || m_candidates[*candidate].state != CandidateState::kTunnelling) return;
    const auto endpoint = EndpointOf(answer);
    CPeerSocket* peer = m_peers.FindPeerOfCandidate(*candidate);
    if (!endpoint || !peer) return FailTunnelAttempt(candidate);

    m_candidates[*candidate].endpoint.address = endpoint->address;
    m_candidates[*candidate].tunnelPort = endpoint->port;
    peer->m_endpoint = *endpoint;
    peer->SetSubIndex(answer.subSocketIndex);
    if (!peer->StartTunnelHello(m_state.m_nUserId)) FailTunnelAttempt(candidate);
}

void CConnector::OnTunnelRequestLost(const Packet& request) {
    if (const auto lost = ParseTunnelIntroduction(request.body))
        FailTunnelAttempt(m_candidates.Find(lost->target));
}

void CConnector::FailTunnelAttempt(std::optional<std::size_t> candidate) {
    if (candidate && m_candidates[*candidate].state == CandidateState::kTunnelling)
        m_peers.FailCandidate(*candidate, FailureReason::kCannotConnect);
}
