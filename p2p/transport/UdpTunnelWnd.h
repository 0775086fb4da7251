#pragma once

#include "p2p/env/Environment.h"
#include "p2p/transport/SendWindow.h"
#include "p2p/transport/TunnelPace.h"
#include "p2p/wire/Packet.h"

/// The socket whose packets a tunnel carries.
class CTunnelEnd {
public:
    virtual ~CTunnelEnd() = default;
    virtual bool SendTo(ByteView datagram, Endpoint to) = 0;
    /// Appends the next packet to send; false when there is none.
    virtual bool TunnelRead(Bytes& out) = 0;
    /// False when the socket was closed over the packet.
    virtual bool DeliverTunnelData(ByteView packet) = 0;
    /// A failure, like OnClose, comes last in a timer's work: it may destroy the tunnel.
    virtual void OnConnect(bool connected) = 0;
    virtual void OnClose() = 0;
};

/// Carries packets over UDP, whole and in order, between two peers that cannot reach each other by TCP.
/// Both sides first send hellos, which open their address translation for the other.
class CUdpTunnelWnd {
public:
    CUdpTunnelWnd(const Environment& environment, CTunnelEnd& socket);

    /// For the side that was asked for a tunnel.
    [[nodiscard]] bool StartPunching(Endpoint peer, std::uint32_t ownId, std::uint32_t peerId);
    /// For the side that asked.
    [[nodiscard]] bool StartHello(Endpoint peer, std::uint32_t ownId, std::uint32_t peerId);
    void Stop();

    void OnPacket(ByteView datagram, Endpoint from);
    /// Sends at most one datagram. It never reports to the socket, so any caller may kick it.
    void Pump();

    Endpoint GetPeer() const { return m_peer; }

private:
    enum class State { kIdle, kPunching, kGreeting, kEstablished, kDead };

    void Begin(State state, Endpoint peer, std::uint32_t ownId, std::uint32_t peerId);
    void OnTimer();
    void OnPunchTimer();
    void OnHelloTimer();
    void FailToConnect();
    bool SendHello(int portOffset);
    bool Punch();

    void OnHandshakePacket(const Packet& packet, Endpoint from);
    void OnHello(const Packet& hello, Endpoint from);
    bool NamesUs(const Packet& hello) const;
    void Establish(Endpoint peer);

    void OnData(const Packet& data);
    bool DeliverInOrder(ByteView packet);
    void OnAck(const Packet& ack);
    void OnKeepalive(const Packet& keepalive);
    void SendAck(PacketCommand command, std::uint16_t sequence, Endpoint to);
    void SendKeepalive(std::uint8_t marker);

    Bytes& BeginData();
    void SendData(Bytes& datagram, Endpoint to);
    void SendNewData();
    std::uint32_t Since(std::uint32_t tick) const { return m_clock.GetTickCount() - tick; }

    const CClock& m_clock;
    CTunnelEnd& m_socket;
    /// Punches, greets or pumps, as the state says.
    std::unique_ptr<CTimer> m_timer;
    State m_state = State::kIdle;
    Endpoint m_peer;
    std::uint32_t m_nOwnId = 0;
    std::uint32_t m_nPeerId = 0;
    int m_nPunchCount = 0;
    int m_nHelloCount = 0;

    CSendWindow m_window;
    CTunnelPace m_pace;
    /// Packets that came before their turn.
    std::array<std::optional<Bytes>, kTunnelSlots> m_pRecvSlots;
    std::uint16_t m_nRecvNext = 0;
    std::uint32_t m_tLastSend = 0;
    std::uint32_t m_tLastHeard = 0;
};
