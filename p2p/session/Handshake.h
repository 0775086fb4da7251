#pragma once

#include "p2p/session/PeerTable.h"

/// A speed in bytes a second as the peer's peak, and as its class, which is measured against the stream.
void SetPeakSpeed(PeerRecord& peer, std::uint32_t speed, std::uint32_t streamRate);

/// The first words on a connection: the one that connected says hello; the other rejects it, or accepts
/// it and sends probes that show its speed. The order ids then decide whether the connection stays.
class CHandshake : private CSessionPart {
public:
    CHandshake(const CSessionPart& part, CCandidateTable& candidates, CPeerTable& peers)
        : CSessionPart(part), m_candidates(candidates), m_peers(peers) {}

    void OnConnected(CPeerSocket& peer);
    void OnHello(const Packet& packet, CPeerSocket& peer);
    /// The accept, and after it the probes.
    void OnAccept(const Packet& packet, CPeerSocket& peer);
    void OnOrderId(const Packet& packet, CPeerSocket& peer);

private:
    std::string IdText() const;
    void AcceptHello(const Hello& hello, CPeerSocket& peer);
    void TakeAsCallBack(CPeerSocket& peer);
    void OnHelloAccepted(const Accept& accept, CPeerSocket& peer);
    void OnProbe(const SpeedProbe& probe, CPeerSocket& peer);

    CCandidateTable& m_candidates;
    CPeerTable& m_peers;
};
