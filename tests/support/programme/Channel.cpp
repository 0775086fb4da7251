/*
 * Decides which peers each viewer is told to fetch from. Members are sorted by user id with the
 * source first, and FeedersOf looks only at viewers ahead of the one asking, so no two can be told
 * to fetch from each other. Its choices are recorded in `feeders` and `fed`, and Leave has to undo
 * both for the others.
 */
#include "tests/support/programme/Channel.h"

namespace {

constexpr std::ptrdiff_t kViewersOfSource = 4;
constexpr std::size_t kFeeders = 4;
constexpr std::size_t kFedByOne = 12;

}  // namespace

Member& CChannel::Join(Member member) {
    member.orderId = ++m_lastOrderId;
    const std::uint32_t userId = member.id.userId;
    return m_members[userId] = std::move(member);
}

void CChannel::Leave(std::uint32_t userId) {
    for (const std::uint32_t feeder : m_members.at(userId).feeders) --m_members.at(feeder).fed;
    m_members.erase(userId);
    for (auto& [id, member] : m_members) std::erase(member.feeders, userId);
}

Member* CChannel::Find(PeerId id) {
    const auto found = m_members.find(id.userId);
    return found != m_members.end() && found->second.id == id ? &found->second : nullptr;
}

std::vector<const Member*> CChannel::FeedersOf(Member& viewer) {
    std::vector<const Member*> feeders;
    const auto self = m_members.find(viewer.id.userId);
    if (self == m_members.begin()) return feeders;
    // The source is at distance 0, so viewers at 1 to 4 get it. It is not entered in
    // `viewer.feeders` and so takes none of the four places there.
    if (std::distance(m_members.begin(), self) <= kViewersOfSource) feeders.push_back(&Source());

    for (auto earlier = std::next(m_members.begin()); earlier != self && viewer.feeders.size() < kFeeders;
         ++earlier) {
        auto& [userId, member] = *earlier;
        if (!member.started || member.fed == kFedByOne || std::ranges::count(viewer.feeders, userId) > 0)
            continue;
        viewer.feeders.push_back(userId);
        ++member.fed;
    }
    for (const std::uint32_t userId : viewer.feeders) feeders.push_back(&m_members.at(userId));
    return feeders;
}
