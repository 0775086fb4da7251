#include "p2p/transport/UdpSocket.h"

#include "p2p/transport/PeerSocket.h"

bool CUdpSocket::Open(CNetwork& network, std::uint16_t port) {
    m_socket =
        network.OpenDatagram(port, [this](ByteView datagram, Endpoint from) { OnReceive(datagram, from); });
    return m_socket != nullptr;
}

bool CUdpSocket::SendNested(std::uint8_t remoteIndex, ByteView datagram, Endpoint to) {
    m_nested = {remoteIndex, static_cast<std::uint8_t>(PacketCommand::kData)};
    CByteWriter(m_nested).U16Le(datagram.size()).Append(datagram);
    return SendTo(m_nested, to);
}

std::optional<std::uint8_t> CUdpSocket::AddSubSocket(CPeerSocket& subSocket) {
    const auto entry = std::ranges::find(m_pSubSockets, nullptr);
    if (entry == m_pSubSockets.end()) return std::nullopt;
    *entry = &subSocket;
    return static_cast<std::uint8_t>(entry - m_pSubSockets.begin());
}

void CUdpSocket::OnReceive(ByteView datagram, Endpoint from) {
    const auto packet = ParsePacket(datagram);
    if (!packet) return;
    if (packet->command != PacketCommand::kData) return m_handler(*packet, from);
    if (CPeerSocket* subSocket = m_pSubSockets[packet->marker])
        subSocket->OnTunnelDatagram(packet->body, from);
}
