#pragma once

#include "p2p/session/CandidateTable.h"
#include "p2p/session/SessionPart.h"
#include "p2p/transport/PeerSocket.h"

/// The peers that are connected or about to be: those we fetch from, and those that fetch from us.
class CPeerTable : private CSessionPart {
public:
    /// Called for a peer that has just left the table, to give its blocks to others.
    using Release = std::function<void(CPeerSocket& peer)>;

    CPeerTable(const CSessionPart& part, CCandidateTable& candidates, Release release)
        : CSessionPart(part), m_candidates(candidates), m_release(std::move(release)) {}

    const PeerList& DownloadPeers() const { return m_downloadPeers; }
    const PeerList& UploadPeers() const { return m_uploadPeers; }
    /// Download peers first. `visit` must not add or remove any.
    void ForEachPeer(auto visit) const {
        for (const PeerList* list : {&m_downloadPeers, &m_uploadPeers})
            for (const PeerPtr& peer : *list) visit(*peer);
    }
    CPeerSocket* FindOutgoingPeer(PeerId id) const;
    CPeerSocket* FindIncomingPeer(PeerId id) const;
    /// The download peer that stands for a candidate.
    CPeerSocket* FindPeerOfCandidate(std::size_t candidate) const;

    void AddDownloadPeer(PeerPtr peer) { m_downloadPeers.push_back(std::move(peer)); }
    void AddUploadPeer(PeerPtr peer) { m_uploadPeers.push_back(std::move(peer)); }
    void MoveToDownloadPeers(CPeerSocket& peer);

    /// Closes and removes a peer. Its candidate, if it has one, is recorded as failed.
    void ClosePeer(CPeerSocket& peer, FailureReason reason = FailureReason::kBroken);
    /// The same, starting from a candidate that may have no peer; the reason is then an error.
    void FailCandidate(std::size_t candidate, FailureReason reason);
    /// Frees a candidate and closes its peer, without holding it against them.
    void DropCandidate(std::size_t candidate);
    void CloseAll();

    /// Pings the download peers, and drops every peer that has been silent for too long.
    void PingPeers();
    void SendStatus(CPeerSocket& peer) const;
    void BroadcastStatus() const;
    void SendGeneration(CPeerSocket& peer) const;
    /// Tells every active peer our order id.
    void SendGeneration() const;

private:
    bool HasGoneSilent(CPeerSocket& peer) const;

    CCandidateTable& m_candidates;
    Release m_release;
    PeerList m_downloadPeers;
    PeerList m_uploadPeers;
};
