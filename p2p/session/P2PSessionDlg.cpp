// The session's life: login, the tick, the start, and the end.
#include "p2p/session/P2PSessionDlg.h"

namespace {

constexpr std::uint32_t kTickMs = 1000;
constexpr int kTicksPerPingRound = 6;
constexpr std::uint32_t kHalfEmptyPercent = 50;
constexpr std::uint8_t kSourceHealth = 100;

}  // namespace

CP2PSessionDlg::CP2PSessionDlg(const Environment& environment)
    : m_environment(environment),
      m_udpSocket([this](const Packet& packet, Endpoint from) { OnDatagram(packet, from); }),
      m_timer(environment.timers.CreateTimer([this] { OnTimer(); })),
      m_peers(m_part, m_candidates, [this](CPeerSocket& peer) { m_requester.ReleasePeerBlocks(peer); }) {}

bool CP2PSessionDlg::Login(const LoginSettings& settings) {
    if (settings.host.empty()) return false;
    if (!(settings.source ? OpenSourceSockets(settings.localTcpPort)
                          : OpenViewerSockets(settings.localTcpPort)))
        return false;

    m_state.m_local.port = m_tcpSocket->Port();
    m_state.m_nServerPort = settings.port;
    m_state.m_nChannel = settings.channel;
    if (!settings.account.empty()) m_state.m_strAccount = settings.account;
    m_state.m_bRelay = settings.account.starts_with('*');
    if (settings.source) m_state.m_nHealth = kSourceHealth;
    m_cache.m_bViewer = !settings.source;

    m_server.SendLogin(settings.host);
    m_timer->Start(kTickMs);
    m_status.SetStatus(kStatusLoggingIn);
    return true;
}

bool CP2PSessionDlg::OpenViewerSockets(std::uint16_t tcpPort) {
    const auto openUdp = [this](std::uint16_t port) { return m_udpSocket.Open(m_environment.network, port); };
    if (!std::ranges::any_of(kViewerUdpPorts, openUdp) && !openUdp(CNetwork::kAnyPort)) {
        m_environment.messages.ShowAndWait("Create Udp Socket Failed!");
        return false;
    }
    if (Listen(tcpPort) || Listen(CNetwork::kAnyPort)) return true;
    m_udpSocket.Close();
    m_environment.messages.ShowAndWait("Create Tcp Socket Failed!");
    return false;
}

bool CP2PSessionDlg::OpenSourceSockets(std::uint16_t port) {
    return m_udpSocket.Open(m_environment.network, port) && Listen(port);
}

bool CP2PSessionDlg::Listen(std::uint16_t port) {
    m_tcpSocket =
        m_environment.network.Listen(port, [this](std::unique_ptr<CStreamSocket> accepted, Endpoint from) {
            m_connector.AcceptPeer(std::move(accepted), from);
        });
    return m_tcpSocket != nullptr;
}

void CP2PSessionDlg::OnTimer() {
    m_scheduler.Schedule();
    m_peers.BroadcastStatus();
    if (!m_server.Reliable().ResendPending([this](const Packet& packet) { return OnGiveUp(packet); })) return;
    m_server.SendKeepaliveIfDue();
    if (!m_state.m_bStarted) return;

    m_nTickCount = (m_nTickCount + 1) % kTicksPerPingRound;
    if (m_nTickCount == 0) {
        m_peers.PingPeers();
        if (m_cache.GetBufferedAhead() < kHalfEmptyPercent) m_requester.RequestFromPeers();
        if (m_cache.Flush()) m_download.SaveProgress();
    }
    if (m_cache.m_bViewer) m_connector.ConnectCandidates();
}

bool CP2PSessionDlg::OnGiveUp(const Packet& packet) {
    switch (packet.command) {
    case PacketCommand::kViewerLogin:
    case PacketCommand::kSourceLogin:
        m_status.SetStatus(kStatusLoginTimeout);
        return false;
    case PacketCommand::kKeepalive:
        GoOffline();
        return false;
    case PacketCommand::kTunnelRequest:
        m_connector.OnTunnelRequestLost(packet);
        return true;
    default:
        return true;
    }
}

void CP2PSessionDlg::OnStartReply(const Packet& packet) {
    const auto reply = m_server.OnStartReply(packet);
    if (!reply) return;
    m_cache.m_bViewer = true;
    if (reply->fileName.empty()) {
        m_cache.m_bTempFile = m_cache.m_bOnDemand = false;
        m_cache.Reset(reply->totalOrStart, reply->rate);
        m_requester.CheckWrap();
    } else {
        m_download.Start(*reply);
    }
    m_server.AskPeerList();
    m_lan.StartProbing();
    m_state.m_bStarted = true;
    m_state.m_nIdleSeconds = 0;

    const bool complete = m_cache.IsComplete();
    m_status.SetStatus(kStatusStartFile);
    if (complete) m_status.SetStatus(kStatusEndFile);
}

void CP2PSessionDlg::GoOffline() {
    CloseSockets();
    m_state.m_nUserId = m_state.m_nSessionId = m_state.m_nOrderId = 0;
    m_status.SetStatus(kStatusOffline);
}

void CP2PSessionDlg::CloseSockets() {
    m_timer->Stop();
    m_lan.StopProbing();
    m_udpSocket.Close();
    m_tcpSocket.reset();
    m_peers.CloseAll();
}

void CP2PSessionDlg::Stop() {
    CloseSockets();
    m_download.Stop();
}
