#pragma once

#include <array>

#include "p2p/env/Network.h"
#include "p2p/wire/Packet.h"

class CPeerSocket;

/// A session's one UDP socket: to the server, to the local network, and the carrier of every tunnel.
class CUdpSocket {
public:
    /// Receives every packet that is not for a tunnel.
    using Handler = std::function<void(const Packet& packet, Endpoint from)>;

    explicit CUdpSocket(Handler handler) : m_handler(std::move(handler)) {}

    [[nodiscard]] bool Open(CNetwork& network, std::uint16_t port);
    void Close() { m_socket.reset(); }

    bool SendTo(ByteView datagram, Endpoint to) { return m_socket && m_socket->SendTo(datagram, to); }
    /// Sends a tunnel's datagram to the sub-socket with that index at the far end.
    bool SendNested(std::uint8_t remoteIndex, ByteView datagram, Endpoint to);

    /// The sub-socket's index; nothing when the table is full.
    std::optional<std::uint8_t> AddSubSocket(CPeerSocket& subSocket);
    void RemoveSubSocket(std::uint8_t index) { m_pSubSockets[index] = nullptr; }

private:
    void OnReceive(ByteView datagram, Endpoint from);

    Handler m_handler;
    std::unique_ptr<CDatagramSocket> m_socket;
    std::array<CPeerSocket*, 256> m_pSubSockets{};
    Bytes m_nested;
};
