#pragma once

#include "p2p/session/ReliableSender.h"
#include "p2p/session/SessionPart.h"
#include "p2p/wire/ServerPackets.h"

class CPeerTable;
class CUdpSocket;

/// The conversation with the programme server: login, keepalives, start, chat and reports.
class CServerLink : private CSessionPart {
public:
    CServerLink(const CSessionPart& part, CUdpSocket& udpSocket, CPeerTable& peers);

    void SendLogin(const std::string& host);
    /// From any sender: it fixes the server's address.
    void OnLoginReply(const Packet& packet, Endpoint from);
    /// From the address that answered the login, or that the host has named since, and the server port.
    bool IsServer(Endpoint sender) const;
    /// False when the session was not logged in.
    bool Logout();

    void SendKeepaliveIfDue();
    void OnKeepalive(const Packet& packet);

    void RequestStart();
    /// The reply, when it is the one that starts the programme.
    std::optional<StartReply> OnStartReply(const Packet& packet);
    void RestartSilence() { m_tLastServer = Now(); }

    void AskPeerList();
    void AskPeerListIfDue();

    /// Both return the number of bytes taken.
    int SendChat(ByteView text);
    int SendMessage(ByteView text);
    void OnChat(const Packet& packet);
    /// The text is UTF-8.
    void ReportError(std::string_view text);
    void ReportSourcePosition();

    void SendOnce(ByteView packet);
    CReliableSender& Reliable() { return m_reliable; }

private:
    void OnLoginRefused(const LoginReply& reply);
    void OnLoginAccepted(const LoginReply& reply);
    void SendKeepalive(std::uint8_t marker);

    CUdpSocket& m_udpSocket;
    CPeerTable& m_peers;
    CReliableSender m_reliable;
    Endpoint m_server;
    std::uint32_t m_tLastServer = 0;
    std::uint32_t m_tPeerListAsked = 0;
    /// For a viewer, which programme of the channel is on; for a source, a count of its position reports.
    std::uint8_t m_nSerial = 0;
};
