#include "p2p/session/Handshake.h"

#include "p2p/session/Positions.h"
#include "shared/Text.h"

namespace {

constexpr std::uint32_t kSpeedMask = 0x1FFF'FFFF;
constexpr std::uint32_t kBytesPerKilobit = 125;
constexpr std::uint32_t kHighestSpeedClass = 200;

}  // namespace

void SetPeakSpeed(PeerRecord& peer, std::uint32_t speed, std::uint32_t streamRate) {
    peer.m_nPeakSpeed = speed;
    if (streamRate == 0) return;
    const std::uint32_t halves = (speed & kSpeedMask) / kBytesPerKilobit * 2 / streamRate;
    peer.m_nSpeedClass = static_cast<int>(std::min(halves, kHighestSpeedClass));
}

std::string CHandshake::IdText() const {
    std::string text = m_state.m_strServerAddr + Printed(":%x", m_state.m_nServerPort);
    if (m_cache.m_bOnDemand) text += Printed("/%x", m_cache.GetProgressMap().GetTotal());
    return text;
}

void CHandshake::OnConnected(CPeerSocket& peer) {
    if (peer.m_nCandidate) {
        m_candidates[*peer.m_nCandidate].state = CandidateState::kConnected;
        m_candidates.ForgetFailures([&](const PeerEntry& failed) { return failed.id == peer.Id(); });
    } else if (!peer.IsTcp()) {
        return;  // The peer asked for this tunnel, and speaks first.
    }
    const std::string idText = IdText();
    peer.Queue(BuildHello({.id = m_state.Id(),
                           .position = m_cache.GetWritePosition(),
                           .channel = m_state.m_nChannel,
                           .idText = idText}));
    peer.m_bHelloSent = true;
}

void CHandshake::OnHello(const Packet& packet, CPeerSocket& peer) {
    const auto hello = ParseHello(packet.body);
    if (!hello) return;
    if (hello->id.userId == m_state.m_nUserId) return m_peers.ClosePeer(peer);
    if (peer.m_bActive) return;
    if (hello->channel == m_state.m_nChannel && hello->idText == IdText()) return AcceptHello(*hello, peer);

    const std::string& server = m_state.m_strServerAddr;
    peer.Queue(CPacketBuilder(PacketCommand::kReject).Text(server.empty() ? "NoIP" : server).Finish());
}

void CHandshake::AcceptHello(const Hello& hello, CPeerSocket& peer) {
    peer.SetId(hello.id);
    peer.m_nPeerPos = RebasePosition(m_cache, hello.position);
    peer.m_bActive = peer.m_bAskable = true;
    peer.Queue(BuildAccept({.position = OfferedPosition(m_cache), .orderId = m_state.m_nOrderId}));
    for (std::uint32_t number = 1; number <= kSpeedProbes; ++number) peer.Queue(BuildSpeedProbe(number));
    if (m_state.m_bRelay && peer.IsTcp()) TakeAsCallBack(peer);
}

/// A candidate that connects to a relay does so because the relay asked it to.
void CHandshake::TakeAsCallBack(CPeerSocket& peer) {
    const auto candidate = m_candidates.Find(peer.Id());
    if (!candidate || m_peers.FindOutgoingPeer(peer.Id()) || m_peers.FindPeerOfCandidate(*candidate)) return;
    m_candidates[*candidate].state = CandidateState::kConnected;
    peer.m_nCandidate = candidate;
    m_peers.MoveToDownloadPeers(peer);
}

void CHandshake::OnAccept(const Packet& packet, CPeerSocket& peer) {
    if (!peer.m_bHelloSent) return;
    if (peer.m_bActive) {
        if (const auto probe = ParseSpeedProbe(packet.body)) OnProbe(*probe, peer);
    } else if (const auto accept = ParseAccept(packet.body)) {
        OnHelloAccepted(*accept, peer);
    }
}

void CHandshake::OnHelloAccepted(const Accept& accept, CPeerSocket& peer) {
    peer.m_bActive = true;
    peer.m_tHello = Now();
    peer.m_nPeerOrderId = accept.orderId;
    if (accept.orderId > m_state.m_nOrderId) {
        // It comes after us, so it can only ever be behind.
        if (m_cache.m_bViewer || peer.m_nCandidate) return m_peers.ClosePeer(peer, FailureReason::kTooSlow);
        return m_peers.SendGeneration(peer);
    }
    peer.m_nPeerPos = RebasePosition(m_cache, accept.position);
    peer.m_bAskable = true;
    peer.Queue(CPacketBuilder(PacketCommand::kPing).Finish());
    m_peers.SendGeneration(peer);
    CPeerSocket* incoming = m_peers.FindIncomingPeer(peer.Id());
    if (incoming && incoming != &peer) m_peers.ClosePeer(*incoming);
}

void CHandshake::OnProbe(const SpeedProbe& probe, CPeerSocket& peer) {
    if (probe.number != kSpeedProbes) return;
    const std::uint32_t elapsedMs = std::max(Now() - peer.m_tHello, 1U);
    SetPeakSpeed(peer, probe.totalBytes * 1000 / elapsedMs, m_cache.GetRate());
}

void CHandshake::OnOrderId(const Packet& packet, CPeerSocket& peer) {
    const auto orderId = ParseWord(packet.body);
    if (!orderId) return;
    peer.m_nPeerOrderId = *orderId;
    if (*orderId >= m_state.m_nOrderId) return;
    if (CPeerSocket* incoming = m_peers.FindIncomingPeer(peer.Id())) m_peers.ClosePeer(*incoming);
}
