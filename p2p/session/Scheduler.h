#pragma once

#include "p2p/session/BlockRequester.h"

class CConnector;

/// Once a second: ranks the download peers by speed, keeps the fastest busy, and replaces the slowest.
class CScheduler : private CSessionPart {
public:
    CScheduler(const CSessionPart& part, CCandidateTable& candidates, CPeerTable& peers,
               CConnector& connector, CBlockRequester& requester);

    void Schedule();

private:
    /// One second's view of the download peers.
    struct Round {
        /// Fastest first. A peer that has lost a request to a faster one leaves, with all behind it.
        PeerList ranked;
        std::size_t activePeers = 0;
        std::uint32_t totalRate = 0;
    };

    Round RankPeers(std::uint32_t elapsedMs);
    void ReclaimFromSilent(const Round& round);
    int RankKey(const CPeerSocket& peer) const;
    bool IsFarAheadOfReader() const;
    void KeepFastestBusy(Round& round);
    bool WidenServing(Round& round);
    void TakeFromSlowest(Round& round, std::size_t place);
    bool ReplaceSlowest(const Round& round);
    void RecoverFromStall();
    void AskUploadPeers(std::uint32_t elapsedMs, std::uint32_t totalRate, bool spareCapacity);

    CCandidateTable& m_candidates;
    CPeerTable& m_peers;
    CConnector& m_connector;
    CBlockRequester& m_requester;
    std::uint32_t m_tLastTick;
};
