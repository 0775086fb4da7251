#pragma once

#include <array>
#include <functional>

#include "p2p/wire/ServerPackets.h"

enum class CandidateState : std::uint8_t { kFree, kKnown, kConnecting, kTunnelling, kConnected };
enum class FailureReason : std::uint8_t { kError, kCannotConnect, kBroken, kNothingReceived, kTooSlow };

struct PeerEntry {
    bool IsFree() const { return id.userId == 0; }

    PeerId id;
    /// With the TCP port.
    Endpoint endpoint;
    std::uint16_t tunnelPort = 0;
    /// It accepts TCP connections.
    bool direct = false;
    /// It answered on the local network, and stays whatever the server lists.
    bool onLan = false;

    CandidateState state = CandidateState::kFree;
    std::uint32_t tunnelAttemptAt = 0;

    // In the table of failed peers.
    FailureReason reason = FailureReason::kError;
    int failures = 0;
};

/// The peers that we know of, and those that have let us down.
class CCandidateTable {
public:
    static constexpr std::size_t kSize = 30;
    using Entries = std::array<PeerEntry, kSize>;

    PeerEntry& operator[](std::size_t index) { return m_candidates[index]; }
    const Entries& Candidates() const { return m_candidates; }
    const Entries& FailedPeers() const { return m_failedPeers; }

    std::optional<std::size_t> Find(PeerId id) const;
    std::optional<std::size_t> FindUser(std::uint32_t userId) const;
    std::optional<std::size_t> FindFree() const { return FindUser(0); }
    /// The first that waits to be tried and has never failed.
    std::optional<std::size_t> FindUntried() const;
    void Free(std::size_t index) { m_candidates[index] = {}; }

    /// Moves a candidate to the failed peers.
    void RecordFailedPeer(std::size_t index, FailureReason reason);
    int CountFailures(PeerId id) const;
    void ForgetFailures(const std::function<bool(const PeerEntry&)>& which);

private:
    Entries m_candidates;
    Entries m_failedPeers;
};
