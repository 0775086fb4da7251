#pragma once

#include "p2p/session/PeerTable.h"

/// The pages of text that tell a user about the session's peers.
class CStatistics : private CSessionPart {
public:
    enum Page { kDownloadPeers, kConnecting, kWaiting, kUploadPeers, kFailedPeers, kPageCount };

    CStatistics(const CSessionPart& part, const CCandidateTable& candidates, const CPeerTable& peers)
        : CSessionPart(part), m_candidates(candidates), m_peers(peers) {}

    /// Code page 936; whole lines, `maxLength` bytes at most.
    std::string GetPage(int page, std::size_t maxLength) const;

private:
    using Lines = std::vector<std::string>;

    Lines LinesOf(int page) const;
    Lines DownloadLines() const;
    std::string HeadLine() const;
    Lines UploadLines() const;
    Lines CandidateLines(bool waiting) const;
    Lines FailedLines() const;
    bool IsBlockBehind(const CPeerSocket& peer) const;
    std::string DistanceText(const CPeerSocket& peer) const;

    const CCandidateTable& m_candidates;
    const CPeerTable& m_peers;
};
