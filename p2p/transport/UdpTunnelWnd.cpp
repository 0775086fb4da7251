#include "p2p/transport/UdpTunnelWnd.h"

#include <limits>
#include <utility>

namespace {

constexpr std::uint32_t kPunchPeriodMs = 1000;
constexpr int kPunchRounds = 12;
// Address translation tends to give the next conversation a port near the last one.
constexpr int kPunchSpread = 5;
constexpr std::uint32_t kHelloPeriodMs = 50;
constexpr int kHelloRounds = 200;
constexpr int kRoundsPerExactHello = 20;
constexpr std::uint32_t kPumpPeriodMs = 30;

constexpr std::uint32_t kKeepaliveAfterMs = 8000;
constexpr std::uint32_t kDeadWhileCongestedMs = 10'000;
constexpr std::uint32_t kDeadAfterMs = 30'000;

constexpr std::uint8_t kHelloMarker = 66;
constexpr std::uint8_t kKeepaliveRequest = 0;
constexpr std::uint8_t kKeepaliveAnswer = 1;
constexpr std::size_t kLongestPacketBytes = kPacketHeaderBytes + kMaxStreamHeaderBytes;

/// Data and acknowledgements have its low byte as their marker, and its high byte first in the body.
std::uint16_t SequenceOf(const Packet& packet) {
    return packet.marker | packet.body[0] << 8;
}

}  // namespace

CUdpTunnelWnd::CUdpTunnelWnd(const Environment& environment, CTunnelEnd& socket)
    : m_clock(environment.clock),
      m_socket(socket),
      m_timer(environment.timers.CreateTimer([this] { OnTimer(); })) {}

bool CUdpTunnelWnd::StartPunching(Endpoint peer, std::uint32_t ownId, std::uint32_t peerId) {
    Begin(State::kPunching, peer, ownId, peerId);
    m_timer->Start(kPunchPeriodMs);
    return Punch();
}

bool CUdpTunnelWnd::StartHello(Endpoint peer, std::uint32_t ownId, std::uint32_t peerId) {
    if (m_state != State::kIdle) return false;
    Begin(State::kGreeting, peer, ownId, peerId);
    m_timer->Start(kHelloPeriodMs);
    return true;
}

void CUdpTunnelWnd::Begin(State state, Endpoint peer, std::uint32_t ownId, std::uint32_t peerId) {
    m_state = state;
    m_peer = peer;
    m_nOwnId = ownId;
    m_nPeerId = peerId;
}

void CUdpTunnelWnd::Stop() {
    m_state = State::kIdle;
    m_timer->Stop();
}

void CUdpTunnelWnd::OnTimer() {
    if (m_state == State::kPunching) return OnPunchTimer();
    if (m_state == State::kGreeting) return OnHelloTimer();
    Pump();
    if (m_state != State::kDead) return;
    Stop();
    m_socket.OnClose();
}

void CUdpTunnelWnd::OnPunchTimer() {
    if (++m_nPunchCount > kPunchRounds) return FailToConnect();
    Punch();
}

void CUdpTunnelWnd::OnHelloTimer() {
    if (m_nHelloCount > kHelloRounds) return FailToConnect();
    SendHello(m_nHelloCount);
    if (m_nHelloCount % kRoundsPerExactHello == 0) SendHello(0);
    SendHello(-m_nHelloCount);
    ++m_nHelloCount;
}

void CUdpTunnelWnd::FailToConnect() {
    Stop();
    m_socket.OnConnect(false);
}

bool CUdpTunnelWnd::Punch() {
    const bool sent = SendHello(0);
    for (int offset = 1; offset <= kPunchSpread; ++offset) SendHello(offset);
    for (int offset = 1; offset <= kPunchSpread; ++offset) SendHello(-offset);
    return sent;
}

bool CUdpTunnelWnd::SendHello(int portOffset) {
    const int port = m_peer.port + portOffset;
    if (port <= 0 || port > std::numeric_limits<std::uint16_t>::max()) return false;
    const Bytes hello =
        CPacketBuilder(PacketCommand::kTunnelHello, kHelloMarker).U32(port).U32(m_nPeerId).Finish();
    return m_socket.SendTo(hello, {m_peer.address, static_cast<std::uint16_t>(port)});
}

void CUdpTunnelWnd::OnPacket(ByteView datagram, Endpoint from) {
    const auto packet = ParsePacket(datagram);
    if (!packet) return;
    if (m_state == State::kPunching || m_state == State::kGreeting) return OnHandshakePacket(*packet, from);
    if (m_state != State::kEstablished || from != m_peer) return;

    if (packet->command == PacketCommand::kKeepalive) return OnKeepalive(*packet);
    if (packet->body.empty()) return;
    if (packet->command == PacketCommand::kData) return OnData(*packet);
    if (packet->command == PacketCommand::kTunnelAck || packet->command == PacketCommand::kTunnelAckAll)
        OnAck(*packet);
}

void CUdpTunnelWnd::OnHandshakePacket(const Packet& packet, Endpoint from) {
    if (packet.command == PacketCommand::kTunnelHello) return OnHello(packet, from);
    if (packet.command == PacketCommand::kTunnelHelloReply && NamesUs(packet)) return Establish(from);
    if (packet.command != PacketCommand::kData || packet.body.empty()) return;

    // The reply itself was lost, and this is its copy.
    const auto reply = ParsePacket(packet.body.subspan(1));
    if (!reply || reply->command != PacketCommand::kTunnelHelloReply || reply->marker != 0 ||
        !NamesUs(*reply))
        return;
    SendAck(PacketCommand::kTunnelAck, SequenceOf(packet), from);
    m_nRecvNext = 1;
    Establish(from);
}

bool CUdpTunnelWnd::NamesUs(const Packet& hello) const {
    CByteReader in(hello.body);
    in.Skip(sizeof(std::uint32_t));
    return in.U32Le() == m_nOwnId && in.Ok();
}

void CUdpTunnelWnd::OnHello(const Packet& hello, Endpoint from) {
    if (hello.marker != kHelloMarker || !NamesUs(hello)) return;
    const std::uint32_t port = CByteReader(hello.body).U32Le();
    const Bytes reply = CPacketBuilder(PacketCommand::kTunnelHelloReply, 0).U32(port).U32(m_nPeerId).Finish();
    m_socket.SendTo(reply, from);

    // A copy goes as the first data, which is resent until it is acknowledged.
    Bytes& datagram = BeginData();
    CByteWriter(datagram).Append(reply);
    SendData(datagram, from);
    Establish(from);
}

void CUdpTunnelWnd::Establish(Endpoint peer) {
    m_peer = peer;
    m_state = State::kEstablished;
    m_tLastHeard = m_clock.GetTickCount();
    m_timer->Start(kPumpPeriodMs);
    m_socket.OnConnect(true);
}

void CUdpTunnelWnd::OnData(const Packet& data) {
    const std::uint16_t sequence = SequenceOf(data);
    const ByteView packet = data.body.subspan(1);
    if (packet.size() > kLongestPacketBytes) return;
    // Outside the window: the peer has missed our acknowledgements.
    if (static_cast<std::uint16_t>(sequence - m_nRecvNext) > kTunnelWindow)
        return SendAck(PacketCommand::kTunnelAckAll, m_nRecvNext - 1, m_peer);

    m_tLastHeard = m_clock.GetTickCount();
    if (sequence != m_nRecvNext) {
        std::optional<Bytes>& slot = m_pRecvSlots[sequence % kTunnelSlots];
        if (!slot) slot.emplace(packet.begin(), packet.end());
        return SendAck(PacketCommand::kTunnelAck, sequence, m_peer);
    }
    if (DeliverInOrder(packet)) SendAck(PacketCommand::kTunnelAckAll, m_nRecvNext - 1, m_peer);
}

/// Delivers the expected packet and those that were waiting for it.
bool CUdpTunnelWnd::DeliverInOrder(ByteView packet) {
    std::optional<Bytes> waiting;
    while (m_socket.DeliverTunnelData(packet)) {
        waiting = std::exchange(m_pRecvSlots[++m_nRecvNext % kTunnelSlots], std::nullopt);
        if (!waiting) return true;
        packet = *waiting;
    }
    return false;
}

void CUdpTunnelWnd::OnAck(const Packet& ack) {
    const std::uint16_t sequence = SequenceOf(ack);
    const std::size_t bytes = ack.command == PacketCommand::kTunnelAck ? m_window.Acknowledge(sequence)
                                                                       : m_window.AcknowledgeUpTo(sequence);
    if (bytes > 0) m_tLastHeard = m_clock.GetTickCount();
    m_pace.CountAcknowledged(bytes);
    if (m_pace.IsKeepingUp()) Pump();
}

void CUdpTunnelWnd::OnKeepalive(const Packet& keepalive) {
    if (keepalive.marker == kKeepaliveRequest && Since(m_tLastSend) > kKeepaliveAfterMs)
        SendKeepalive(kKeepaliveAnswer);
    m_tLastHeard = m_clock.GetTickCount();
}

void CUdpTunnelWnd::SendAck(PacketCommand command, std::uint16_t sequence, Endpoint to) {
    const auto low = static_cast<std::uint8_t>(sequence);
    const auto high = static_cast<std::uint8_t>(sequence >> 8);
    const std::uint8_t ack[] = {low, static_cast<std::uint8_t>(command), 1, 0, high};
    m_socket.SendTo(ack, to);
}

void CUdpTunnelWnd::SendKeepalive(std::uint8_t marker) {
    m_socket.SendTo(CPacketBuilder(PacketCommand::kKeepalive, marker).Finish(), m_peer);
    m_tLastSend = m_clock.GetTickCount();
}

void CUdpTunnelWnd::Pump() {
    if (m_state != State::kEstablished) return;
    if (!m_pace.BeginStep()) {
        if (Since(m_tLastHeard) > kDeadWhileCongestedMs) m_state = State::kDead;
        return;
    }
    const std::uint32_t now = m_clock.GetTickCount();
    switch (m_window.NextToSend(now)) {
    case CSendWindow::Work::kNothing:
        break;
    case CSendWindow::Work::kSendNew:
        SendNewData();
        break;
    case CSendWindow::Work::kResend:
        m_socket.SendTo(m_window.MarkResent(now), m_peer);
        m_pace.CountResend();
        m_tLastSend = now;
        break;
    case CSendWindow::Work::kGiveUp:
        m_state = State::kDead;
        break;
    }
}

void CUdpTunnelWnd::SendNewData() {
    Bytes& datagram = BeginData();
    if (m_socket.TunnelRead(datagram)) {
        SendData(datagram, m_peer);
        m_pace.CountSent(datagram.size());
    } else if (Since(m_tLastSend) > kKeepaliveAfterMs && Since(m_tLastHeard) > kKeepaliveAfterMs) {
        if (Since(m_tLastHeard) > kDeadAfterMs)
            m_state = State::kDead;
        else
            SendKeepalive(kKeepaliveRequest);
    }
}

/// The head of the next data datagram, to which the caller appends one packet.
Bytes& CUdpTunnelWnd::BeginData() {
    const std::uint16_t sequence = m_window.NextSequence();
    Bytes& datagram = m_window.BeginDatagram();
    datagram = {static_cast<std::uint8_t>(sequence), static_cast<std::uint8_t>(PacketCommand::kData), 0, 0,
                static_cast<std::uint8_t>(sequence >> 8)};
    return datagram;
}

void CUdpTunnelWnd::SendData(Bytes& datagram, Endpoint to) {
    PatchBodyLength(datagram);
    m_socket.SendTo(datagram, to);
    m_tLastSend = m_clock.GetTickCount();
    m_window.MarkSent(m_tLastSend);
}
