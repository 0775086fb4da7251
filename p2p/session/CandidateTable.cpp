#include "p2p/session/CandidateTable.h"

namespace {

std::optional<std::size_t> IndexIf(const CCandidateTable::Entries& entries, auto matches) {
    const auto found = std::ranges::find_if(entries, matches);
    return found != entries.end() ? std::optional<std::size_t>(found - entries.begin()) : std::nullopt;
}

std::optional<std::size_t> IndexOfUser(const CCandidateTable::Entries& entries, std::uint32_t userId) {
    return IndexIf(entries, [&](const PeerEntry& entry) { return entry.id.userId == userId; });
}

std::optional<std::size_t> IndexOf(const CCandidateTable::Entries& entries, PeerId id) {
    return IndexIf(entries, [&](const PeerEntry& entry) { return !entry.IsFree() && entry.id == id; });
}

}  // namespace

std::optional<std::size_t> CCandidateTable::Find(PeerId id) const {
    return IndexOf(m_candidates, id);
}

std::optional<std::size_t> CCandidateTable::FindUser(std::uint32_t userId) const {
    return IndexOfUser(m_candidates, userId);
}

std::optional<std::size_t> CCandidateTable::FindUntried() const {
    return IndexIf(m_candidates, [this](const PeerEntry& entry) {
        return entry.state == CandidateState::kKnown && !IndexOfUser(m_failedPeers, entry.id.userId);
    });
}

void CCandidateTable::RecordFailedPeer(std::size_t index, FailureReason reason) {
    const PeerEntry& candidate = m_candidates[index];
    if (const auto known = IndexOfUser(m_failedPeers, candidate.id.userId)) {
        ++m_failedPeers[*known].failures;
    } else if (const auto free = IndexOfUser(m_failedPeers, 0)) {
        PeerEntry& failed = m_failedPeers[*free] = candidate;
        failed.reason = reason;
        failed.failures = 1;
    }
    Free(index);
}

int CCandidateTable::CountFailures(PeerId id) const {
    const auto index = IndexOf(m_failedPeers, id);
    return index ? m_failedPeers[*index].failures : 0;
}

void CCandidateTable::ForgetFailures(const std::function<bool(const PeerEntry&)>& which) {
    std::ranges::replace_if(m_failedPeers, which, PeerEntry{});
}
