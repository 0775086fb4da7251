#include "p2p/session/PeerTable.h"

#include "p2p/session/Positions.h"

namespace {

constexpr int kSilentRoundsOfDownloadPeer = 3;
constexpr int kSilentRoundsOfUploadPeer = 6;
constexpr std::size_t kMaxDropsPerRound = 20;

CPeerSocket* FindIn(const PeerList& list, auto matches) {
    const auto found = std::ranges::find_if(list, [&](const PeerPtr& peer) { return matches(*peer); });
    return found != list.end() ? found->get() : nullptr;
}

PeerPtr TakeFrom(PeerList& list, const CPeerSocket& peer) {
    const auto found = std::ranges::find(list, &peer, &PeerPtr::get);
    if (found == list.end()) return nullptr;
    PeerPtr taken = std::move(*found);
    list.erase(found);
    return taken;
}

}  // namespace

CPeerSocket* CPeerTable::FindOutgoingPeer(PeerId id) const {
    return FindIn(m_downloadPeers, [&](const CPeerSocket& peer) { return peer.Id() == id; });
}

CPeerSocket* CPeerTable::FindIncomingPeer(PeerId id) const {
    return FindIn(m_uploadPeers, [&](const CPeerSocket& peer) { return peer.Id() == id; });
}

CPeerSocket* CPeerTable::FindPeerOfCandidate(std::size_t candidate) const {
    return FindIn(m_downloadPeers, [&](const CPeerSocket& peer) { return peer.m_nCandidate == candidate; });
}

void CPeerTable::MoveToDownloadPeers(CPeerSocket& peer) {
    if (PeerPtr taken = TakeFrom(m_uploadPeers, peer)) AddDownloadPeer(std::move(taken));
}

void CPeerTable::ClosePeer(CPeerSocket& peer, FailureReason reason) {
    PeerPtr leaving = TakeFrom(m_uploadPeers, peer);
    if (!leaving) leaving = TakeFrom(m_downloadPeers, peer);
    if (!leaving) return;
    peer.Close();
    if (peer.m_nCandidate) m_candidates.RecordFailedPeer(*peer.m_nCandidate, reason);
    if (peer.m_bActive) m_release(peer);
}

void CPeerTable::FailCandidate(std::size_t candidate, FailureReason reason) {
    if (CPeerSocket* peer = FindPeerOfCandidate(candidate)) return ClosePeer(*peer, reason);
    m_candidates.RecordFailedPeer(candidate, FailureReason::kError);
}

void CPeerTable::DropCandidate(std::size_t candidate) {
    m_candidates.Free(candidate);
    if (CPeerSocket* peer = FindPeerOfCandidate(candidate)) {
        peer->m_nCandidate.reset();
        ClosePeer(*peer);
    }
}

void CPeerTable::CloseAll() {
    ForEachPeer([](CPeerSocket& peer) { peer.Close(); });
    m_uploadPeers.clear();
    m_downloadPeers.clear();
}

void CPeerTable::PingPeers() {
    PeerList silent;
    for (const PeerPtr& peer : m_downloadPeers)
        if (silent.size() < kMaxDropsPerRound && HasGoneSilent(*peer)) silent.push_back(peer);
    // Also those that never said hello, or they would keep their place for good.
    for (const PeerPtr& peer : m_uploadPeers)
        if (silent.size() < kMaxDropsPerRound && ++peer->m_nIdle > kSilentRoundsOfUploadPeer)
            silent.push_back(peer);

    // All are closed first, so that none is given the blocks of another.
    for (const PeerPtr& peer : silent) peer->Close();
    for (const PeerPtr& peer : silent) ClosePeer(*peer, FailureReason::kNothingReceived);
}

/// One ping round for a download peer.
bool CPeerTable::HasGoneSilent(CPeerSocket& peer) const {
    if (!peer.m_bActive && !peer.m_bHelloSent) return false;
    if (++peer.m_nIdle > kSilentRoundsOfDownloadPeer) return true;
    if (peer.m_bActive) peer.Queue(CPacketBuilder(PacketCommand::kPing).Finish());
    if (peer.m_nIdle > 1) peer.m_nPeerHealth = 0;
    return false;
}

void CPeerTable::SendStatus(CPeerSocket& peer) const {
    const auto position = m_state.m_bStarted ? std::optional(OfferedPosition(m_cache)) : std::nullopt;
    peer.Queue(BuildStatus(m_state.m_nHealth, position));
}

void CPeerTable::BroadcastStatus() const {
    ForEachPeer([this](CPeerSocket& peer) {
        if (peer.m_bActive && peer.GetUnsent() == 0) SendStatus(peer);
    });
}

void CPeerTable::SendGeneration(CPeerSocket& peer) const {
    peer.Queue(CPacketBuilder(PacketCommand::kOrderId).U32(m_state.m_nOrderId).Finish());
}

void CPeerTable::SendGeneration() const {
    ForEachPeer([this](CPeerSocket& peer) {
        if (peer.m_bActive) SendGeneration(peer);
    });
}
