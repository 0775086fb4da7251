#pragma once

#include "p2p/session/BlockReceiver.h"
#include "p2p/session/BlockServer.h"
#include "p2p/session/Handshake.h"
#include "p2p/session/LanDiscovery.h"
#include "p2p/session/Publisher.h"
#include "p2p/session/Scheduler.h"
#include "p2p/session/ServerLink.h"
#include "p2p/session/Statistics.h"
#include "p2p/session/VodDownload.h"
#include "p2p/transport/UdpSocket.h"

struct LoginSettings {
    std::string host;
    std::uint16_t port = 0;
    std::uint32_t channel = 0;
    std::uint16_t localTcpPort = 0;
    std::string account;
    bool source = false;
};

/// One login to one programme. It owns the parts that do the work, ticks them once a second, and hands
/// each packet to the one it concerns. The public operations are the exports that p2p/Quelm.h describes.
class CP2PSessionDlg final : private CPeerEvents {
public:
    explicit CP2PSessionDlg(const Environment& environment);
    CP2PSessionDlg(const CP2PSessionDlg&) = delete;
    CP2PSessionDlg& operator=(const CP2PSessionDlg&) = delete;
    ~CP2PSessionDlg() override { Stop(); }

    [[nodiscard]] bool Login(const LoginSettings& settings);
    /// False when the session was not logged in. Without it, the server only notices our silence.
    bool Logout() { return m_server.Logout(); }

    void Init(int frameHeaderLen, FrameClassifier classify, int limits);
    void SetStatusCallback(SessionStatusCallback callback, void* user) {
        m_status.SetCallback(callback, user);
    }
    const char* GetStatus() const { return m_status.GetStatus(); }
    int Start(std::intptr_t argument);
    int SendData(const void* data, int length, int kind);
    int ReadData(void* buffer, int length);
    int SeekFile(int position, int whence);
    void SetFormat(const void* data, int length);
    int GetConnectCount() const;
    int GetConnectInfo(char* buffer, int length, int page) const;
    CProgressMapCtrl& GetProgressMap() { return m_progressMap; }

private:
    bool OpenViewerSockets(std::uint16_t tcpPort);
    bool OpenSourceSockets(std::uint16_t port);
    bool Listen(std::uint16_t port);
    void OnTimer();
    bool OnGiveUp(const Packet& packet);
    void OnStartReply(const Packet& packet);
    void GoOffline();
    void CloseSockets();
    void Stop();
    int ReadStream(std::uint8_t* buffer, std::size_t length);
    void AimAtReadPosition();

    // The routing of packets to the parts, which has a file of its own: Dispatcher.cpp.
    void OnDatagram(const Packet& packet, Endpoint from);
    void OnServerPacket(const Packet& packet);
    void OnDrop(const Packet& packet);
    void OnPacket(const Packet& packet, CPeerSocket& peer) override;
    void OnActivePeerPacket(const Packet& packet, CPeerSocket& peer);
    void OnPeerConnected(CPeerSocket& peer, bool connected) override;
    void OnPeerFailed(CPeerSocket& peer) override;
    void OnOversizedPacket(CPeerSocket& peer) override;

    const Environment m_environment;
    SessionState m_state;
    CStatusReporter m_status;
    CProgressMapCtrl m_progressMap;
    CStreamCache m_cache{m_environment.files, m_progressMap};
    const CSessionPart m_part{m_environment, m_state, m_status, m_cache};

    CUdpSocket m_udpSocket;
    std::unique_ptr<CListeningSocket> m_tcpSocket;
    std::unique_ptr<CTimer> m_timer;
    int m_nTickCount = 0;

    CCandidateTable m_candidates;
    CPeerTable m_peers;
    CServerLink m_server{m_part, m_udpSocket, m_peers};
    CConnector m_connector{m_part, *this, m_udpSocket, m_server, m_candidates, m_peers};
    CLanDiscovery m_lan{m_part, m_udpSocket, m_candidates, m_peers, m_connector};
    CHandshake m_handshake{m_part, m_candidates, m_peers};

    CVodDownload m_download{m_part, m_progressMap, m_server};
    CBlockServer m_blockServer{m_part, m_peers};
    CBlockRequester m_requester{m_part, m_peers};
    CBlockReceiver m_receiver{m_part, m_peers, m_requester, m_blockServer, m_download};
    CScheduler m_scheduler{m_part, m_candidates, m_peers, m_connector, m_requester};
    CPublisher m_publisher{m_part, m_progressMap, m_server, m_peers, m_blockServer, m_requester};
    CStatistics m_statistics{m_part, m_candidates, m_peers};
};
