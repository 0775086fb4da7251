// Hands each packet to the part that it concerns. Whatever is not named here is ignored.
#include "p2p/session/P2PSessionDlg.h"

void CP2PSessionDlg::OnDatagram(const Packet& packet, Endpoint from) {
    switch (packet.command) {
    case PacketCommand::kViewerLogin:
    case PacketCommand::kSourceLogin:
        return m_server.OnLoginReply(packet, from);
    case PacketCommand::kLanHello:
        return m_lan.OnLanHello(packet, from);
    default:
        if (m_server.IsServer(from)) OnServerPacket(packet);
    }
}

void CP2PSessionDlg::OnServerPacket(const Packet& packet) {
    switch (packet.command) {
    case PacketCommand::kChat:
        return m_server.OnChat(packet);
    case PacketCommand::kPublishOrder:
        return m_publisher.OnPublishOrder(packet);
    case PacketCommand::kStart:
        return OnStartReply(packet);
    case PacketCommand::kDrop:
        return OnDrop(packet);
    case PacketCommand::kMessage:
        m_server.Reliable().OnAck(packet.command, packet.marker);
        return;
    case PacketCommand::kPeerList:
        return m_connector.OnPeerList(packet);
    case PacketCommand::kConnectToMe:
        return m_connector.OnConnectToMe(packet);
    case PacketCommand::kTunnelAnswer:
        return m_connector.OnTunnelAnswer(packet);
    case PacketCommand::kKeepalive:
        return m_server.OnKeepalive(packet);
    case PacketCommand::kTunnelRequest:
        return m_connector.OnTunnelRequest(packet);
    case PacketCommand::kProgressAnswer:
        if (!m_publisher.OnProgressAnswer(packet)) GoOffline();
        return;
    default:
        return;
    }
}

void CP2PSessionDlg::OnDrop(const Packet& packet) {
    CByteReader in(packet.body);
    if (ReadPeerId(in).sessionId == m_state.m_nSessionId && in.Ok()) GoOffline();
}

void CP2PSessionDlg::OnPacket(const Packet& packet, CPeerSocket& peer) {
    switch (packet.command) {
    case PacketCommand::kHello:
        return m_handshake.OnHello(packet, peer);
    case PacketCommand::kAccept:
        return m_handshake.OnAccept(packet, peer);
    case PacketCommand::kReject:
        return m_peers.ClosePeer(peer, FailureReason::kNothingReceived);
    case PacketCommand::kCloseNotice:
        return OnPeerFailed(peer);
    default:
        // Until a hello is accepted, a peer is told nothing and served nothing.
        if (peer.m_bActive) OnActivePeerPacket(packet, peer);
    }
}

void CP2PSessionDlg::OnActivePeerPacket(const Packet& packet, CPeerSocket& peer) {
    switch (packet.command) {
    case PacketCommand::kData:
        return m_receiver.OnData(packet, peer);
    case PacketCommand::kBlockRequest:
        return m_blockServer.OnRequest(packet, peer);
    case PacketCommand::kCancel:
        return m_blockServer.OnCancel(packet, peer);
    case PacketCommand::kRefusal:
        return m_requester.OnRefusal(packet, peer);
    case PacketCommand::kStatus:
        return m_requester.OnStatus(packet, peer);
    case PacketCommand::kPing:
        return m_peers.SendStatus(peer);
    case PacketCommand::kOrderId:
        return m_handshake.OnOrderId(packet, peer);
    case PacketCommand::kStreamHeader:
        if (m_cache.m_bViewer) m_blockServer.SetStreamHeader(packet.body);
        return;
    default:
        return;
    }
}

void CP2PSessionDlg::OnPeerConnected(CPeerSocket& peer, bool connected) {
    if (connected) return m_handshake.OnConnected(peer);
    m_connector.OnConnectFailed(peer);
}

void CP2PSessionDlg::OnPeerFailed(CPeerSocket& peer) {
    m_peers.ClosePeer(peer, FailureReason::kBroken);
}

void CP2PSessionDlg::OnOversizedPacket(CPeerSocket& peer) {
    m_peers.ClosePeer(peer, FailureReason::kNothingReceived);
    m_environment.messages.ShowAside("意外网络数据包，程序无法继续运行！");
}
