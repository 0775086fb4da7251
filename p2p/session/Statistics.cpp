#include "p2p/session/Statistics.h"

#include "shared/CodePage.h"
#include "shared/Text.h"

namespace {

constexpr std::array kStateNames = {"错误", "备用连接", "连接中", "连接UDP", "已连接"};
constexpr std::array kReasonNames = {"错误", "无法连接", "连接中断", "无法接收", "速度太慢"};
constexpr std::size_t kFullPageBytes = 400;
constexpr std::uint32_t kFarthest = 100;

/// The marker takes the place of the first digit, so that no peer's whole address is given away.
std::string MarkedAddress(char marker, Endpoint endpoint) {
    std::string text = DottedText(endpoint.address);
    text.front() = marker;
    return text;
}

std::string RateText(std::uint32_t bytesPerSecond) {
    return Printed("%u.%u", bytesPerSecond / 1024, bytesPerSecond & 0x3F0);
}

}  // namespace

std::string CStatistics::GetPage(int page, std::size_t maxLength) const {
    std::string text;
    for (const std::string& utf8 : LinesOf(page)) {
        const std::string line = ToCodePage936(utf8) + "\r\n";
        if (text.size() + line.size() > maxLength ||
            (page != kDownloadPeers && text.size() >= kFullPageBytes))
            break;
        text += line;
    }
    return text;
}

CStatistics::Lines CStatistics::LinesOf(int page) const {
    switch (page) {
    case kDownloadPeers:
        return DownloadLines();
    case kConnecting:
    case kWaiting:
        return CandidateLines(page == kWaiting);
    case kUploadPeers:
        return UploadLines();
    case kFailedPeers:
        return FailedLines();
    default:
        return {};
    }
}

CStatistics::Lines CStatistics::DownloadLines() const {
    PeerList ranked = m_peers.DownloadPeers();
    std::ranges::stable_sort(ranked, {}, [](const PeerPtr& peer) { return peer->m_nRank; });

    Lines lines{HeadLine()};
    for (const PeerPtr& peer : ranked) {
        if (!peer->m_bActive) continue;
        const bool behind = IsBlockBehind(*peer);
        lines.push_back(Printed("%s:%u%c%s KB <%d/%s> %d-%d-%d/%d",
                                MarkedAddress(peer->IsTcp() ? '*' : '#', peer->m_endpoint).c_str(),
                                peer->m_nPeerOrderId, behind ? '-' : '=',
                                RateText(behind ? peer->m_nSendRate : peer->m_nRecvRate).c_str(),
                                peer->m_requests.Count(), DistanceText(*peer).c_str(), peer->m_nSpeedClass,
                                peer->m_requests.GetRequestCounter(), peer->m_nStrikes, peer->m_nPeerHealth));
    }
    return lines;
}

std::string CStatistics::HeadLine() const {
    std::uint32_t totalRate = 0;
    m_peers.ForEachPeer([&](const CPeerSocket& peer) { totalRate += peer.m_nRecvRate; });
    const std::string buffered = m_cache.m_bOnDemand ? Printed("%uk", m_cache.GetUnread() / 1024)
                                                     : Printed("%u%%", m_cache.GetBufferedAhead());
    const std::string progress = m_cache.IsComplete()
                                     ? "下载完成"
                                     : Printed("缓冲:%s,%sKB", buffered.c_str(), RateText(totalRate).c_str());
    return Printed("ID=%u %s Udp:%d,在线:%u ", m_state.m_nOrderId, progress.c_str(), m_state.m_nPublicPort,
                   m_state.m_nOnline);
}

CStatistics::Lines CStatistics::UploadLines() const {
    Lines lines;
    for (const PeerPtr& peer : m_peers.UploadPeers()) {
        if (!peer->m_bActive) continue;
        lines.push_back(Printed(
            "%s:%u\t%s/%s KBps <%d/%s>", MarkedAddress(peer->IsTcp() ? '>' : '^', peer->m_endpoint).c_str(),
            peer->m_nPeerOrderId, RateText(peer->m_nRecvRate).c_str(), RateText(peer->m_nSendRate).c_str(),
            peer->m_requests.Count(), DistanceText(*peer).c_str()));
    }
    return lines;
}

CStatistics::Lines CStatistics::CandidateLines(bool waiting) const {
    Lines lines;
    for (const PeerEntry& entry : m_candidates.Candidates()) {
        const char* state = kStateNames[static_cast<std::size_t>(entry.state)];
        if (waiting && entry.state == CandidateState::kKnown) {
            lines.push_back(
                Printed("%s:%d\t%s", MarkedAddress('$', entry.endpoint).c_str(), entry.endpoint.port, state));
        } else if (!waiting && (entry.state == CandidateState::kConnecting ||
                                entry.state == CandidateState::kTunnelling)) {
            lines.push_back(Printed("%s:%d,%d\t%s", MarkedAddress('@', entry.endpoint).c_str(),
                                    entry.endpoint.port, entry.tunnelPort, state));
        }
    }
    return lines;
}

CStatistics::Lines CStatistics::FailedLines() const {
    Lines lines;
    for (const PeerEntry& entry : m_candidates.FailedPeers()) {
        if (entry.IsFree()) continue;
        lines.push_back(Printed("%s:%d,%d\t%s:%d", MarkedAddress('X', entry.endpoint).c_str(),
                                entry.endpoint.port, entry.tunnelPort,
                                kReasonNames[static_cast<std::size_t>(entry.reason)], entry.failures));
    }
    return lines;
}

bool CStatistics::IsBlockBehind(const CPeerSocket& peer) const {
    return std::int64_t{m_cache.GetWritePosition()} - peer.m_nPeerPos >= m_cache.GetBlockSize();
}

/// In blocks; 100 for a peer that has the whole file.
std::string CStatistics::DistanceText(const CPeerSocket& peer) const {
    const std::uint32_t own = m_cache.GetWritePosition();
    const std::uint32_t theirs = peer.m_nPeerPos;
    if (IsBlockBehind(peer))
        return Printed("-%u", std::min((own - theirs) / m_cache.GetBlockSize(), kFarthest));
    if (theirs <= own) return {};
    const bool hasAll = m_cache.m_bOnDemand && theirs == m_cache.GetProgressMap().GetTotal();
    return std::to_string(hasAll ? kFarthest
                                 : std::min((theirs - own) / m_cache.GetBlockSize(), kFarthest - 1));
}
