#pragma once

#include "p2p/session/PeerTable.h"

/// Answers the block requests of peers, from the cache and with data as it arrives.
class CBlockServer : private CSessionPart {
public:
    CBlockServer(const CSessionPart& part, CPeerTable& peers) : CSessionPart(part), m_peers(peers) {}

    void OnRequest(const Packet& packet, CPeerSocket& peer);
    void OnCancel(const Packet& packet, CPeerSocket& peer);
    /// Passes new data on to the peers that are waiting for it.
    void ServeIncomingPeers(std::uint32_t position, ByteView bytes);
    /// Stores a stream header, and sends it to the peers that are waiting for one.
    void SetStreamHeader(ByteView frame);

private:
    std::optional<Refusal> RefusalOf(const WantedBlock& wanted) const;
    void SendHeadersOwed(CPeerSocket& peer);
    bool SendStreamHeader(CPeerSocket& peer);

    CPeerTable& m_peers;
};
