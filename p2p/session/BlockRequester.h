#pragma once

#include "p2p/session/PeerTable.h"

/// Decides which block a peer is asked for, and keeps the blocks that no peer is working on.
///
/// Every byte between the cache's write position and its next request lies in a block that is in a
/// peer's slot, pending, or done.
class CBlockRequester : private CSessionPart {
public:
    enum class Order { kChecked, kIgnored };
    /// An on-demand download pauses this far ahead of its reader.
    static constexpr std::int64_t kReadAheadBytes = 2'048'000;

    CBlockRequester(const CSessionPart& part, CPeerTable& peers) : CSessionPart(part), m_peers(peers) {}

    /// Asks for the first pending block, or else a new one. With the order checked, a peer that comes
    /// after us is not asked.
    void RequestNextBlock(CPeerSocket& peer, Order order = Order::kChecked);
    /// Gives work to the best two peers, if they are idle.
    void RequestFromPeers();
    /// Follows up a block that the peer has completed.
    void OnBlockAnswered(CPeerSocket& peer);
    void OnStatus(const Packet& packet, CPeerSocket& peer);

    /// Cancels a request, so that the next peer that is asked gets it.
    void TakeBack(CPeerSocket& peer, const BlockRequest& request);
    void RerequestAll();
    void ReleasePeerBlocks(CPeerSocket& peer);

    void AddDoneBlock(BlockPtr block) { m_doneBlocks.push_back(std::move(block)); }
    /// The block that already holds the byte at the write position, if there is one.
    const BlockRequest* FindRequest();
    /// The lowest position that nobody is asked for.
    std::uint32_t GetRequestedEnd() const;

    /// Gives up all blocks and goes on at the position.
    void AimDownload(std::uint32_t position);
    void AimDownloadAndRequest(std::uint32_t position);
    void OnRefusal(const Packet& packet, CPeerSocket& peer);
    void CheckWrap();

private:
    bool MayAsk(const CPeerSocket& peer, Order order) const;
    bool WantsMoreFrom(const CPeerSocket& peer);
    void RequestNewBlock(CPeerSocket& peer);
    void SkipRequestedBlocks();
    void TakeBackAll(CPeerSocket& peer);
    void AddPendingBlock(BlockPtr block);
    int CountRequests() const;
    bool HasActiveFeeder() const;
    void RebaseAll();

    CPeerTable& m_peers;
    /// To be asked for again, by ascending start.
    std::vector<BlockPtr> m_pendingBlocks;
    /// Completed before their turn.
    std::vector<BlockPtr> m_doneBlocks;
};

/// A peer with this many strikes is asked no more.
constexpr int kMaxStrikes = 10;
