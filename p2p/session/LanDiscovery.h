#pragma once

#include "p2p/session/Connector.h"

/// The UDP ports that viewers try to open, and on which they therefore look for each other.
constexpr std::array<std::uint16_t, 2> kViewerUdpPorts = {9307, 9308};

/// Finds the viewers behind the same address translation, whom the server cannot introduce, by saying
/// hello to every address of the local /24 network.
class CLanDiscovery : private CSessionPart {
public:
    CLanDiscovery(const CSessionPart& part, CUdpSocket& udpSocket, CCandidateTable& candidates,
                  CPeerTable& peers, CConnector& connector);

    void StartProbing();
    void StopProbing() { m_timer->Stop(); }
    void OnLanHello(const Packet& packet, Endpoint from);

private:
    void ProbeLan();
    Bytes OwnHello() const;
    std::optional<std::size_t> PlaceFor(PeerId id) const;

    CUdpSocket& m_udpSocket;
    CCandidateTable& m_candidates;
    CPeerTable& m_peers;
    CConnector& m_connector;
    std::unique_ptr<CTimer> m_timer;
    /// The last octet of the next address to probe.
    Ipv4 m_nLanProbe = 0;
};
