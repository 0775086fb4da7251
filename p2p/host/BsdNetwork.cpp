#include "p2p/host/BsdNetwork.h"

#include <endian.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>

#include "p2p/host/SocketWatch.h"
#include "p2p/wire/Packet.h"
#include "platform/posix/FileDescriptor.h"
#include "shared/Handle.h"

namespace {

constexpr int kSocketFlags = SOCK_NONBLOCK | SOCK_CLOEXEC;
constexpr int kBacklog = 5;
// An unreachable peer fails after seven seconds instead of two minutes, and is then tried by tunnel.
constexpr int kConnectRetries = 2;

using ReceiveBuffer = std::array<std::uint8_t, kMaxPacketBytes>;

/// An endpoint in the form that the socket calls take and fill in.
struct SocketAddress {
    explicit SocketAddress(Endpoint endpoint = {})
        : address{.sin_family = AF_INET,
                  .sin_port = htons(endpoint.port),
                  .sin_addr = {htole32(endpoint.address)}} {}

    sockaddr* Get() { return reinterpret_cast<sockaddr*>(&address); }
    Endpoint ToEndpoint() const { return {le32toh(address.sin_addr.s_addr), ntohs(address.sin_port)}; }

    sockaddr_in address;
    socklen_t length = sizeof(address);
};

CFileDescriptor NewSocket(int type) {
    return CFileDescriptor(socket(AF_INET, type | kSocketFlags, 0));
}

void SetOption(const CFileDescriptor& socket, int level, int option, int value) {
    setsockopt(socket.Get(), level, option, &value, sizeof(value));
}

bool Bind(const CFileDescriptor& socket, std::uint16_t port) {
    SocketAddress local({.port = port});
    return bind(socket.Get(), local.Get(), local.length) == 0;
}

bool StartConnecting(const CFileDescriptor& socket, Endpoint to) {
    SocketAddress remote(to);
    return connect(socket.Get(), remote.Get(), remote.length) == 0 || errno == EINPROGRESS;
}

Endpoint LocalEndpoint(const CFileDescriptor& socket) {
    SocketAddress local;
    getsockname(socket.Get(), local.Get(), &local.length);
    return local.ToEndpoint();
}

bool IsPassing(int error) {
    return error == EAGAIN || error == EINTR;
}

class CBsdDatagramSocket final : public CDatagramSocket {
public:
    CBsdDatagramSocket(CFileDescriptor socket, Handler handler)
        : m_socket(std::move(socket)), m_handler(std::move(handler)) {}

    bool SendTo(ByteView datagram, Endpoint to) override {
        SocketAddress remote(to);
        return sendto(m_socket.Get(), datagram.data(), datagram.size(), 0, remote.Get(), remote.length) >= 0;
    }

private:
    void OnReadable() {
        ReceiveBuffer buffer;
        SocketAddress from;
        const ssize_t count =
            recvfrom(m_socket.Get(), buffer.data(), buffer.size(), 0, from.Get(), &from.length);
        const Handler handler = m_handler;  // It may destroy this socket.
        if (count >= 0) handler(ByteView(buffer).first(count), from.ToEndpoint());
    }

    CFileDescriptor m_socket;
    Handler m_handler;
    CSocketWatch m_readable{m_socket.Get(), QSocketNotifier::Read, [this] { OnReadable(); }};
};

class CBsdStreamSocket final : public CStreamSocket {
public:
    CBsdStreamSocket(CFileDescriptor socket, bool connecting)
        : m_socket(std::move(socket)), m_bConnecting(connecting) {
        // Requests are a few bytes each, and the stream waits for them.
        SetOption(m_socket, IPPROTO_TCP, TCP_NODELAY, 1);
        m_readable.setEnabled(!connecting);
        m_writable.setEnabled(connecting);
    }

    void ReportTo(CStreamEvents& events) override { m_events = &events; }

    std::size_t Send(ByteView bytes) override {
        const ssize_t count = send(m_socket.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (count < 0 && !IsPassing(errno)) return 0;
        if (count < std::ssize(bytes)) m_writable.setEnabled(true);
        return std::max<ssize_t>(count, 0);
    }

private:
    void OnReadable() {
        ReceiveBuffer buffer;
        const ssize_t count = recv(m_socket.Get(), buffer.data(), buffer.size(), 0);
        if (count > 0) return m_events->OnReceive(ByteView(buffer).first(count));
        if (count < 0 && IsPassing(errno)) return;
        m_readable.setEnabled(false);
        m_events->OnClose();
    }

    void OnWritable() {
        m_writable.setEnabled(false);
        if (!std::exchange(m_bConnecting, false)) return m_events->OnSend();
        int error = 0;
        socklen_t length = sizeof(error);
        getsockopt(m_socket.Get(), SOL_SOCKET, SO_ERROR, &error, &length);
        m_readable.setEnabled(error == 0);
        m_events->OnConnect(error == 0);
    }

    CFileDescriptor m_socket;
    bool m_bConnecting;
    CStreamEvents* m_events = nullptr;
    CSocketWatch m_readable{m_socket.Get(), QSocketNotifier::Read, [this] { OnReadable(); }};
    CSocketWatch m_writable{m_socket.Get(), QSocketNotifier::Write, [this] { OnWritable(); }};
};

class CBsdListeningSocket final : public CListeningSocket {
public:
    CBsdListeningSocket(CFileDescriptor socket, Handler handler)
        : m_socket(std::move(socket)), m_handler(std::move(handler)) {}

    std::uint16_t Port() const override { return LocalEndpoint(m_socket).port; }

private:
    void OnAccept() {
        SocketAddress from;
        CFileDescriptor accepted(accept4(m_socket.Get(), from.Get(), &from.length, kSocketFlags));
        const Handler handler = m_handler;  // It may destroy this socket.
        if (accepted)
            handler(std::make_unique<CBsdStreamSocket>(std::move(accepted), false), from.ToEndpoint());
    }

    CFileDescriptor m_socket;
    Handler m_handler;
    CSocketWatch m_readable{m_socket.Get(), QSocketNotifier::Read, [this] { OnAccept(); }};
};

}  // namespace

std::unique_ptr<CDatagramSocket> CBsdNetwork::OpenDatagram(std::uint16_t port,
                                                           CDatagramSocket::Handler handler) {
    CFileDescriptor socket = NewSocket(SOCK_DGRAM);
    if (!Bind(socket, port)) return nullptr;
    return std::make_unique<CBsdDatagramSocket>(std::move(socket), std::move(handler));
}

std::unique_ptr<CListeningSocket> CBsdNetwork::Listen(std::uint16_t port, CListeningSocket::Handler handler) {
    CFileDescriptor socket = NewSocket(SOCK_STREAM);
    // The connections of the session before may still be lingering on this port.
    SetOption(socket, SOL_SOCKET, SO_REUSEADDR, 1);
    if (!Bind(socket, port) || listen(socket.Get(), kBacklog) != 0) return nullptr;
    return std::make_unique<CBsdListeningSocket>(std::move(socket), std::move(handler));
}

std::unique_ptr<CStreamSocket> CBsdNetwork::Connect(Endpoint to) {
    CFileDescriptor socket = NewSocket(SOCK_STREAM);
    SetOption(socket, IPPROTO_TCP, TCP_SYNCNT, kConnectRetries);
    if (!StartConnecting(socket, to)) return nullptr;
    return std::make_unique<CBsdStreamSocket>(std::move(socket), true);
}

std::optional<Ipv4> CBsdNetwork::Resolve(const std::string& host) {
    const addrinfo wanted{.ai_family = AF_INET, .ai_socktype = SOCK_DGRAM};
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &wanted, &found) != 0) return std::nullopt;
    const Handle<addrinfo, freeaddrinfo> results(found);
    SocketAddress first;
    std::memcpy(&first.address, results->ai_addr, sizeof(first.address));
    return first.ToEndpoint().address;
}

Ipv4 CBsdNetwork::LocalAddressTowards(Ipv4 other) {
    // Connecting a UDP socket picks the route and sends nothing, so any port will do.
    const CFileDescriptor socket = NewSocket(SOCK_DGRAM);
    return StartConnecting(socket, {other, 1}) ? LocalEndpoint(socket).address : kLoopback;
}
