#pragma once

#include "p2p/session/PeerTable.h"

class CServerLink;

/// Gets connections to peers going: by TCP, through a tunnel that the server arranges, or by having the
/// peer call back.
class CConnector : private CSessionPart {
public:
    CConnector(const CSessionPart& part, CPeerEvents& events, CUdpSocket& udpSocket, CServerLink& server,
               CCandidateTable& candidates, CPeerTable& peers);

    void OnPeerList(const Packet& packet);
    /// Once a tick: tries the candidates that wait, and gives up tunnels that take too long.
    void ConnectCandidates();
    /// Directly when the candidate allows that, else through the server.
    void Connect(std::size_t candidate);
    /// We have enough download peers when we have this many.
    bool HasEnoughPeers(std::size_t count) const;

    void AcceptPeer(std::unique_ptr<CStreamSocket> accepted, Endpoint from);
    void OnConnectFailed(CPeerSocket& peer);

    void OnConnectToMe(const Packet& packet);
    void OnTunnelRequest(const Packet& packet);
    void OnTunnelAnswer(const Packet& packet);
    /// For a tunnel request of ours that the server never acknowledged.
    void OnTunnelRequestLost(const Packet& request);

private:
    void DropUnlisted(const std::vector<ListedPeer>& listed);
    void AddCandidate(const ListedPeer& listed);

    PeerPtr NewPeer(PeerId id, Endpoint endpoint) const;
    PeerPtr NewTcpPeer(PeerId id, Endpoint endpoint) const;
    PeerPtr NewTunnelPeer(PeerId id, Endpoint endpoint) const;
    bool IsConnectedAlready(PeerId id);
    std::size_t UploadLimit() const;

    bool ConnectPeer(std::size_t candidate);
    void ConnectViaServer(std::size_t candidate, bool callBack);
    void RequestTunnel(std::size_t candidate);
    void ConnectNamedPeer(PeerId id, Endpoint endpoint);
    CPeerSocket* OpenTunnelFor(const Introduction& request);
    void OnTunnelAccepted(const Introduction& answer);
    void FailTunnelAttempt(std::optional<std::size_t> candidate);

    CPeerEvents& m_events;
    CUdpSocket& m_udpSocket;
    CServerLink& m_server;
    CCandidateTable& m_candidates;
    CPeerTable& m_peers;
};
