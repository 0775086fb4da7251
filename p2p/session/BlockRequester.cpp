#include "p2p/session/BlockRequester.h"

#include <utility>

#include "p2p/session/Positions.h"

namespace {

constexpr int kMaxRequestsOnStatus = 5;
constexpr int kHealthOfGoodSecond = 70;
constexpr std::uint32_t kFullRingPercent = 80;

// A temporary file is only fetched to be played, so there is no need to hurry.
constexpr std::uint32_t kAmpleRate = 80'000;
constexpr std::int64_t kComfortableBytes = 500'000;
constexpr std::uint8_t kComfortableHealth = 60;
constexpr std::uint8_t kFullHealth = 100;

}  // namespace

std::uint32_t CBlockRequester::GetRequestedEnd() const {
    return m_pendingBlocks.empty() ? m_cache.m_nNextRequest : m_pendingBlocks.front()->NextPosition();
}

void CBlockRequester::RequestNextBlock(CPeerSocket& peer, Order order) {
    if (!MayAsk(peer, order) || !WantsMoreFrom(peer)) return;
    if (m_pendingBlocks.empty()) return RequestNewBlock(peer);
    if (peer.RequestBlock(m_pendingBlocks.front())) m_pendingBlocks.erase(m_pendingBlocks.begin());
}

bool CBlockRequester::MayAsk(const CPeerSocket& peer, Order order) const {
    if (!m_state.m_bStarted || !m_cache.m_bViewer || m_cache.IsComplete()) return false;
    if (order == Order::kChecked && peer.m_nPeerOrderId > m_state.m_nOrderId) return false;
    return peer.m_bAskable && peer.m_nPeerOrderId != 0 && peer.m_nStrikes < kMaxStrikes && !peer.IsSilent() &&
           !peer.m_requests.IsFull();
}

bool CBlockRequester::WantsMoreFrom(const CPeerSocket& peer) {
    if (!m_cache.m_bOnDemand) return m_state.m_bRelay || m_cache.GetBufferedAhead() < kFullRingPercent;
    if (peer.m_nPeerPos < m_cache.m_nNextRequest) return false;
    if (!m_cache.m_bTempFile) return true;

    // From the lowest block still to be asked for: the reader may be waiting for that very one.
    const std::int64_t ahead = std::int64_t{GetRequestedEnd()} - m_cache.GetReadPosition();
    if (ahead > kReadAheadBytes || peer.m_nRecvRate > kAmpleRate) {
        m_state.m_nHealth = kFullHealth;
        return false;
    }
    if (ahead > kComfortableBytes) m_state.m_nHealth = std::max(m_state.m_nHealth, kComfortableHealth);
    return true;
}

void CBlockRequester::RequestNewBlock(CPeerSocket& peer) {
    const auto range = m_cache.MakeBlockRequest();
    if (!range) return;
    const WantedBlock wanted{*range, range->start == m_cache.GetRingStart(), m_state.ChannelByte()};
    auto request = std::make_unique<BlockRequest>(BlockRequest{wanted});
    if (!peer.RequestBlock(request)) return;
    m_cache.m_nNextRequest = range->End();
    SkipRequestedBlocks();
    CheckWrap();
}

void CBlockRequester::SkipRequestedBlocks() {
    std::uint32_t& next = m_cache.m_nNextRequest;
    for (std::uint32_t before = next - 1; std::exchange(before, next) != next;) {
        m_peers.ForEachPeer([&](const CPeerSocket& peer) {
            for (const BlockPtr& request : peer.m_requests.Outstanding())
                if (request->start == next) next = request->End();
        });
    }
}

void CBlockRequester::RequestFromPeers() {
    for (const PeerPtr& peer : m_peers.DownloadPeers()) {
        const bool goodSecond =
            peer->m_nRank == 2 && peer->m_nSpeedClass > 1 && peer->m_nPeerHealth > kHealthOfGoodSecond;
        if (peer->m_requests.IsIdle() && (peer->m_nRank == 1 || goodSecond)) RequestNextBlock(*peer);
    }
}

void CBlockRequester::OnBlockAnswered(CPeerSocket& peer) {
    if (peer.m_nRank == 1) {
        RequestNextBlock(peer);
        RequestNextBlock(peer);
        return;
    }
    for (const PeerPtr& other : m_peers.DownloadPeers())
        if (other->m_nRank == 1 && other->m_requests.IsIdle()) RequestNextBlock(*other);
    if (peer.m_nPeerPos > GetRequestedEnd()) RequestNextBlock(peer, Order::kIgnored);
}

void CBlockRequester::OnStatus(const Packet& packet, CPeerSocket& peer) {
    peer.m_nPeerHealth = packet.marker;
    if (const auto position = ParseWord(packet.body)) peer.m_nPeerPos = RebasePosition(m_cache, *position);
    if (!peer.m_requests.IsIdle() || CountRequests() >= kMaxRequestsOnStatus) return;
    if (peer.m_nRank <= 2 || peer.m_nPeerPos > GetRequestedEnd()) RequestNextBlock(peer);
}

int CBlockRequester::CountRequests() const {
    int count = 0;
    for (const PeerPtr& peer : m_peers.DownloadPeers()) count += peer->m_requests.Count();
    return count;
}

void CBlockRequester::TakeBack(CPeerSocket& peer, const BlockRequest& request) {
    AddPendingBlock(peer.CancelRequests(request));
}

void CBlockRequester::TakeBackAll(CPeerSocket& peer) {
    while (const BlockRequest* request = peer.m_requests.GetFirstRequest()) TakeBack(peer, *request);
}

/// A block beyond the next request will be asked for anew anyway.
void CBlockRequester::AddPendingBlock(BlockPtr block) {
    if (block->start >= m_cache.m_nNextRequest) return;
    const auto place = std::ranges::upper_bound(m_pendingBlocks, block->start, {},
                                                [](const BlockPtr& pending) { return pending->start; });
    m_pendingBlocks.insert(place, std::move(block));
}

void CBlockRequester::RerequestAll() {
    m_peers.ForEachPeer([this](CPeerSocket& peer) { TakeBackAll(peer); });
    RequestFromPeers();
}

void CBlockRequester::ReleasePeerBlocks(CPeerSocket& peer) {
    const bool hadRequests = !peer.m_requests.IsIdle();
    TakeBackAll(peer);
    if (hadRequests) RequestFromPeers();
    if (!m_peers.DownloadPeers().empty()) return;
    m_cache.m_nNextRequest = m_cache.GetWritePosition();
    m_pendingBlocks.clear();
    m_doneBlocks.clear();
}

const BlockRequest* CBlockRequester::FindRequest() {
    const std::uint32_t position = m_cache.GetWritePosition();
    const BlockRequest* found = nullptr;
    const auto consider = [&](const BlockPtr& block) {
        if (block->start <= position && position < block->NextPosition()) found = block.get();
    };
    for (std::vector<BlockPtr>* blocks : {&m_doneBlocks, &m_pendingBlocks}) {
        std::erase_if(*blocks, [&](const BlockPtr& block) { return block->End() <= position; });
        std::ranges::for_each(*blocks, consider);
    }
    m_peers.ForEachPeer(
        [&](const CPeerSocket& peer) { std::ranges::for_each(peer.m_requests.Outstanding(), consider); });
    return found;
}

void CBlockRequester::AimDownload(std::uint32_t position) {
    m_peers.ForEachPeer([](CPeerSocket& peer) { peer.CancelAll(); });
    m_pendingBlocks.clear();
    m_doneBlocks.clear();
    m_cache.m_bViewer = true;
    if (!m_cache.Reset(position, m_cache.GetRate())) m_status.SetStatus(kStatusEndFile);
    CheckWrap();
}

void CBlockRequester::AimDownloadAndRequest(std::uint32_t position) {
    const std::uint32_t readPosition = m_cache.GetReadPosition();
    AimDownload(position);
    RequestFromPeers();
    m_cache.SetReadPosition(readPosition);
}

void CBlockRequester::OnRefusal(const Packet& packet, CPeerSocket& peer) {
    const auto refusal = ParseRefusal(packet.body);
    if (!refusal || peer.m_requests.IsIdle()) return;
    // It joined after us, so what it lacks is no reason to give up what our own feeders still hold. With
    // neither feeders nor bytes, though, there is nothing to give up, and those that came later are all
    // that we have.
    const bool somethingToKeep = m_cache.GetRingFill() > 0 || HasActiveFeeder();
    if (peer.m_nPeerOrderId > m_state.m_nOrderId && somethingToKeep) {
        TakeBackAll(peer);
        ++peer.m_nStrikes;
        return RequestFromPeers();
    }
    const std::uint32_t own = m_cache.GetWritePosition();
    const std::uint32_t restart = RebasePosition(m_cache, refusal->restartAt);
    const std::uint32_t oldest = RebasePosition(m_cache, refusal->oldestHeld);
    // The stream header has changed since the place where we were told to begin.
    const bool beginsTooEarly = !m_cache.m_bOnDemand && m_cache.GetRingFill() == 0 && own < restart;
    if ((own < oldest || beginsTooEarly) && oldest <= restart) {
        AimDownload(refusal->restartAt);
        RequestFromPeers();
    }
}

bool CBlockRequester::HasActiveFeeder() const {
    return std::ranges::any_of(m_peers.DownloadPeers(), [](const PeerPtr& peer) { return peer->m_bActive; });
}

void CBlockRequester::CheckWrap() {
    if (m_cache.m_bOnDemand || m_cache.m_nNextRequest < kWrapAt) return;
    m_cache.Rebase(kWrapAmount);
    RebaseAll();
}

void CBlockRequester::RebaseAll() {
    const auto moveDown = [](const BlockPtr& block) { block->start -= kWrapAmount; };
    std::ranges::for_each(m_pendingBlocks, moveDown);
    std::ranges::for_each(m_doneBlocks, moveDown);
    m_peers.ForEachPeer([&](CPeerSocket& peer) {
        std::ranges::for_each(peer.m_requests.Outstanding(), moveDown);
        peer.m_nPeerPos = RebasePosition(m_cache, peer.m_nPeerPos);
        for (CAnswerQueue::Answer& answer : peer.m_answers.Answers())
            answer.start = RebasePosition(m_cache, answer.start);
    });
}
