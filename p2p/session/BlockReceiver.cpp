#include "p2p/session/BlockReceiver.h"

#include "p2p/session/BlockServer.h"
#include "p2p/session/Positions.h"
#include "p2p/session/VodDownload.h"

namespace {

// How often a request that holds up the stream may be overtaken.
constexpr int kAnyTolerance = 20;
constexpr int kLongTolerance = 10;
constexpr int kUsualTolerance = 6;
constexpr int kShortTolerance = 2;

constexpr int kUnansweredPings = 2;
constexpr int kSmoothHealth = 94;
constexpr int kLowestHalvedClass = 3;
constexpr std::uint32_t kUselessRate = 100;

}  // namespace

CBlockReceiver::CBlockReceiver(const CSessionPart& part, CPeerTable& peers, CBlockRequester& requester,
                               CBlockServer& blockServer, CVodDownload& download)
    : CSessionPart(part),
      m_peers(peers),
      m_requester(requester),
      m_blockServer(blockServer),
      m_download(download) {}

void CBlockReceiver::SetClassifier(int frameHeaderLen, FrameClassifier classify) {
    m_nFrameHeaderLen = frameHeaderLen;
    m_pfnClassify = classify;
}

void CBlockReceiver::OnData(const Packet& packet, CPeerSocket& peer) {
    const auto data = ParseBlockData(packet.body);
    if (!data || data->channel != m_state.ChannelByte()) return;
    const std::uint32_t position = RebasePosition(m_cache, data->position);
    const bool inTurn = position == m_cache.GetWritePosition();
    auto [bytes, completed] = peer.m_requests.ReceiveData(position, data->bytes, !inTurn);
    m_state.m_nIdleSeconds = 0;
    if (bytes.empty()) return;

    if (inTurn) {
        if (completed) {
            peer.m_nStrikes = std::max(peer.m_nStrikes - 1, 0);
            m_requester.OnBlockAnswered(peer);
        }
        return StoreAndReport(bytes);
    }
    m_blockServer.ServeIncomingPeers(position, bytes);
    // A block that was asked for twice may reach from behind the write position to beyond it.
    const bool overlaps = position < m_cache.GetWritePosition();
    if (completed) OnBlockAheadOfTurn(peer, std::move(completed));
    if (overlaps && m_requester.FindRequest()) StoreAndReport({});
}

/// Stores the bytes and all that were waiting for them. The host hears of it last, because it may re-aim.
void CBlockReceiver::StoreAndReport(ByteView bytes) {
    bool stored = bytes.empty() || Store(bytes);
    while (const BlockRequest* block = m_requester.FindRequest())
        stored = Store(ByteView(block->buffer).subspan(m_cache.GetWritePosition() - block->start));

    if (stored && m_cache.IsComplete()) {
        // A whole file has been flushed already; one with holes has not.
        if (m_cache.GetProgressMap().IsComplete() || m_cache.Flush()) m_download.SaveProgress();
        m_status.SetStatus(kStatusEndFile);
        m_peers.BroadcastStatus();
    }
    m_status.ReportNewData();
}

bool CBlockReceiver::Store(ByteView bytes) {
    const std::uint32_t position = m_cache.GetWritePosition();
    const bool stored = m_cache.Append(bytes);
    if (m_pfnClassify) m_cache.WalkFrames(m_nFrameHeaderLen, m_pfnClassify);
    m_blockServer.ServeIncomingPeers(position, bytes);
    return stored;
}

void CBlockReceiver::OnBlockAheadOfTurn(CPeerSocket& peer, BlockPtr block) {
    m_requester.AddDoneBlock(std::move(block));
    peer.m_nStrikes = 0;
    HandOverBlocks(peer);
    m_requester.OnBlockAnswered(peer);
}

void CBlockReceiver::HandOverBlocks(CPeerSocket& overtaker) {
    if (m_cache.GetWritePosition() >= m_requester.GetRequestedEnd()) return;
    const bool taken = TakeBlockingRequest(m_peers.DownloadPeers(), overtaker, false);
    TakeBlockingRequest(m_peers.UploadPeers(), overtaker, taken);
}

/// True when one of the peers held up the stream, and has lost that block.
bool CBlockReceiver::TakeBlockingRequest(const PeerList& peers, const CPeerSocket& overtaker,
                                         bool impatient) {
    const auto blocking = std::ranges::find_if(peers, [this](const PeerPtr& peer) {
        const BlockRequest* first = peer->m_requests.GetFirstRequest();
        return first && first->NextPosition() == m_cache.GetWritePosition();
    });
    if (blocking == peers.end()) return false;
    CPeerSocket& holder = **blocking;
    BlockRequest& request = *holder.m_requests.GetFirstRequest();

    const bool overtookItself = &holder == &overtaker;
    if (!overtookItself) {
        ++request.retries;
        if (holder.m_nSpeedClass >= kLowestHalvedClass) holder.m_nSpeedClass /= 2;
        if (!HasHadItsChance(holder, request, overtaker, impatient)) return false;
    }
    m_requester.TakeBack(holder, request);
    const bool hopeless = ++holder.m_nStrikes >= kMaxStrikes && holder.m_nRecvRate < kUselessRate;
    if (hopeless && !overtookItself && &peers == &m_peers.DownloadPeers())
        m_peers.ClosePeer(holder, FailureReason::kTooSlow);
    return true;
}

bool CBlockReceiver::HasHadItsChance(const CPeerSocket& holder, const BlockRequest& request,
                                     const CPeerSocket& overtaker, bool impatient) const {
    if (holder.m_nIdle > kUnansweredPings || holder.IsSilent() || request.retries > kAnyTolerance)
        return true;
    if (m_cache.GetBufferedTotal() > m_cache.GetBlockSize()) return false;  // The reader is not waiting yet.
    if (overtaker.m_nPeerPos > m_requester.GetRequestedEnd()) return request.retries > kLongTolerance;
    if (m_cache.GetWritePosition() < std::max(overtaker.m_nPeerPos, holder.m_nPeerPos))
        return request.retries > kUsualTolerance;

    if (impatient) return true;
    const bool empty = request.filled == 0;
    if (m_state.m_nHealth > kSmoothHealth) return empty || request.retries > kShortTolerance;
    return request.retries > (empty ? kShortTolerance : kUsualTolerance);
}
