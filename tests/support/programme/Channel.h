#pragma once

#include <map>

#include "p2p/env/Endpoint.h"
#include "p2p/wire/Packet.h"

/// One login, as the programme server knows it.
struct Member {
    PeerId id;
    std::uint32_t orderId = 0;
    std::uint8_t loginMarker = 0;
    /// Its UDP socket, as the server sees it.
    Endpoint endpoint;
    std::uint16_t tcpPort = 0;
    /// No address translation hides it.
    bool direct = false;
    bool started = false;
    std::uint32_t lastHeard = 0;
    /// The user ids of those it was told to fetch from, and how many were told to fetch from it.
    std::vector<std::uint32_t> feeders;
    std::size_t fed = 0;
};

/// What a source has on air.
struct Programme {
    /// Empty for a live programme.
    std::string fileName;
    /// The file's length, or the position of the latest key frame.
    std::uint32_t position = 0;
    std::uint16_t rate = 0;
};

/// A source and its viewers, and who fetches from whom.
///
/// Only the first few viewers get to know the source, so its upload does not grow with the audience.
/// Everybody gets the earliest viewers that have room, which keeps the paths short, and keeps them for
/// as long as they stay, because a session hangs up on a peer that is no longer listed.
class CChannel {
public:
    /// The first to join is the source.
    Member& Join(Member member);
    void Leave(std::uint32_t userId);

    /// By user id, which is the order in which they joined.
    std::map<std::uint32_t, Member>& Members() { return m_members; }
    Member& Source() { return m_members.begin()->second; }
    std::size_t CountViewers() const { return m_members.size() - 1; }
    Member* Find(PeerId id);
    std::vector<const Member*> FeedersOf(Member& viewer);

    std::optional<Programme> onAir;

private:
    std::map<std::uint32_t, Member> m_members;
    std::uint32_t m_lastOrderId = 0;
};
