#include "p2p/session/Scheduler.h"

#include <tuple>
#include <utility>

#include "p2p/session/Connector.h"
#include "p2p/session/Handshake.h"

namespace {

constexpr std::size_t kLiveWidth = 3;
constexpr std::size_t kOnDemandWidth = 10;
// Bytes a second at which one peer, or all together, need no help.
constexpr std::uint32_t kGoodPeerRate = 20'000;
constexpr std::uint32_t kGoodTotalRate = 60'000;
constexpr int kSluggishSeconds = 10;
constexpr int kStalledSeconds = 30;
constexpr int kFullHealth = 100;

}  // namespace

CScheduler::CScheduler(const CSessionPart& part, CCandidateTable& candidates, CPeerTable& peers,
                       CConnector& connector, CBlockRequester& requester)
    : CSessionPart(part),
      m_candidates(candidates),
      m_peers(peers),
      m_connector(connector),
      m_requester(requester),
      m_tLastTick(Now()) {}

void CScheduler::Schedule() {
    const std::uint32_t now = Now();
    const std::uint32_t elapsedMs = now - std::exchange(m_tLastTick, now);
    if (m_state.m_bStarted) ++m_state.m_nIdleSeconds;

    Round round = RankPeers(elapsedMs);
    ReclaimFromSilent(round);
    const bool requesting = !IsFarAheadOfReader();
    if (requesting) KeepFastestBusy(round);
    const bool spareCapacity = requesting && WidenServing(round);
    const bool replaced = ReplaceSlowest(round);
    if (requesting && !replaced && round.activePeers > 0 && m_state.m_nIdleSeconds > kStalledSeconds)
        RecoverFromStall();
    AskUploadPeers(elapsedMs, round.totalRate, spareCapacity);
}

CScheduler::Round CScheduler::RankPeers(std::uint32_t elapsedMs) {
    Round round;
    for (const PeerPtr& peer : m_peers.DownloadPeers()) {
        if (!peer->m_bActive) continue;
        peer->UpdateRates(elapsedMs);
        if (peer->m_nRecvRate > peer->m_nPeakSpeed) SetPeakSpeed(*peer, peer->m_nRecvRate, m_cache.GetRate());
        round.totalRate += peer->m_nRecvRate;
        round.ranked.push_back(peer);
    }
    std::ranges::stable_sort(round.ranked, std::greater{}, [this](const PeerPtr& peer) {
        return std::tuple(!peer->IsSilent(), RankKey(*peer), peer->m_nPeakSpeed);
    });
    for (const PeerPtr& peer : round.ranked) peer->m_nRank = static_cast<int>(++round.activePeers);
    return round;
}

/// A silent peer may have gone with the block that the stream waits for, and the ping rounds would take
/// up to 18 seconds to tell.
void CScheduler::ReclaimFromSilent(const Round& round) {
    for (const PeerPtr& peer : round.ranked)
        if (peer->IsSilent() && !peer->m_requests.IsIdle()) m_requester.ReleasePeerBlocks(*peer);
}

int CScheduler::RankKey(const CPeerSocket& peer) const {
    int speed = peer.m_nSpeedClass;
    if (peer.m_nPeerPos > m_cache.GetWritePosition()) ++speed;
    if (peer.m_nPeerPos < m_cache.GetWritePosition() && speed > 0) --speed;
    const int health = peer.m_nPeerPos > m_requester.GetRequestedEnd() ? kFullHealth : peer.m_nPeerHealth;
    return speed * std::max(health, 1);
}

/// Not while the reader waits, though: then a block in between is stuck, and needs seeing to.
bool CScheduler::IsFarAheadOfReader() const {
    const std::int64_t ahead = std::int64_t{m_cache.m_nNextRequest} - m_cache.GetReadPosition();
    return m_cache.m_bOnDemand && ahead > CBlockRequester::kReadAheadBytes && m_cache.GetUnread() > 0;
}

void CScheduler::KeepFastestBusy(Round& round) {
    if (round.ranked.empty() || !round.ranked.front()->m_requests.IsIdle()) return;
    CPeerSocket& fastest = *round.ranked.front();
    m_requester.RequestNextBlock(fastest);
    if (fastest.m_requests.IsIdle()) TakeFromSlowest(round, 0);
    m_requester.RequestNextBlock(fastest);
}

/// Gives work to one more peer while the faster ones do not bring enough. True when they all have work
/// and it is still not enough.
bool CScheduler::WidenServing(Round& round) {
    if (round.totalRate >= kGoodTotalRate) return false;
    const std::size_t width =
        std::min(m_cache.m_bOnDemand ? kOnDemandWidth : kLiveWidth, round.ranked.size());
    for (std::size_t place = 1; place < width; ++place) {
        if (round.ranked[place - 1]->m_nRecvRate >= kGoodPeerRate) return false;
        CPeerSocket& peer = *round.ranked[place];
        if (!peer.m_requests.IsIdle()) continue;

        m_requester.RequestNextBlock(peer);
        if (peer.m_requests.IsIdle()) {
            TakeFromSlowest(round, place);
            m_requester.RequestNextBlock(peer);
        }
        return false;
    }
    return true;
}

/// Takes a request from the slowest peer behind that place that has one.
void CScheduler::TakeFromSlowest(Round& round, std::size_t place) {
    for (std::size_t slower = round.ranked.size() - 1; slower > place; --slower) {
        CPeerSocket& peer = *round.ranked[slower];
        if (const BlockRequest* request = peer.m_requests.GetFirstRequest()) {
            m_requester.TakeBack(peer, *request);
            round.ranked.resize(slower);
            return;
        }
    }
}

bool CScheduler::ReplaceSlowest(const Round& round) {
    if (!m_connector.HasEnoughPeers(round.activePeers)) return false;
    CPeerSocket& slowest = *round.ranked.back();
    if (m_state.m_nIdleSeconds <= kSluggishSeconds && slowest.m_nSpeedClass > 0) return false;
    const auto candidate = m_candidates.FindUntried();
    if (!candidate || round.totalRate <= kGoodPeerRate || !slowest.m_requests.IsIdle()) return false;

    m_peers.ClosePeer(slowest, FailureReason::kTooSlow);
    m_connector.Connect(*candidate);
    return true;
}

void CScheduler::RecoverFromStall() {
    // Whoever sat on a request all this time must not stay first in line, or it would get it back for ever.
    for (const PeerPtr& peer : m_peers.DownloadPeers())
        if (!peer->m_requests.IsIdle()) SetPeakSpeed(*peer, 0, m_cache.GetRate());
    m_state.m_nIdleSeconds = 0;
    m_requester.RerequestAll();
}

/// A peer that fetches from us may have got ahead by another road.
void CScheduler::AskUploadPeers(std::uint32_t elapsedMs, std::uint32_t totalRate, bool spareCapacity) {
    for (const PeerPtr& peer : m_peers.UploadPeers()) {
        if (!peer->m_bActive) continue;
        peer->UpdateRates(elapsedMs);
        totalRate += peer->m_nRecvRate;
        const bool canHelp = peer->m_nStrikes == 0 && peer->m_nPeerPos > m_requester.GetRequestedEnd() &&
                             peer->m_requests.IsIdle();
        if (spareCapacity && totalRate < kGoodTotalRate && canHelp) {
            m_requester.RequestNextBlock(*peer, CBlockRequester::Order::kIgnored);
            spareCapacity = false;
        }
    }
}
