#include "player/live/rtmp/Loopback.h"

#include <netinet/in.h>
#include <sys/socket.h>

namespace {

CFileDescriptor NewSocket() {
    return CFileDescriptor(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
}

sockaddr_in LoopbackAddress(std::uint16_t port) {
    return {.sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {.s_addr = htonl(INADDR_LOOPBACK)}};
}

/// For bind and connect.
bool WithAddress(auto call, const CFileDescriptor& socket, std::uint16_t port) {
    const sockaddr_in address = LoopbackAddress(port);
    return call(socket.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

void SetSendTimeout(const CFileDescriptor& socket, time_t seconds) {
    const timeval timeout{.tv_sec = seconds};
    setsockopt(socket.Get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

}  // namespace

CFileDescriptor ListenOnLoopback(std::uint16_t port, int backlog) {
    CFileDescriptor socket = NewSocket();
    // The connections of the previous programme linger on the port for a minute.
    const int reuse = 1;
    setsockopt(socket.Get(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    if (!WithAddress(bind, socket, port) || listen(socket.Get(), backlog) != 0) socket.Reset();
    return socket;
}

CFileDescriptor ConnectToLoopback(std::uint16_t port) {
    CFileDescriptor socket = NewSocket();
    return ConnectFrom(socket, port) ? std::move(socket) : CFileDescriptor();
}

CFileDescriptor BindToLoopback() {
    CFileDescriptor socket = NewSocket();
    if (!WithAddress(bind, socket, 0)) socket.Reset();
    return socket;
}

std::uint16_t LocalPortOf(const CFileDescriptor& socket) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(socket.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    return ntohs(address.sin_port);
}

bool ConnectFrom(const CFileDescriptor& socket, std::uint16_t port) {
    SetSendTimeout(socket, 1);
    if (!WithAddress(connect, socket, port)) return false;
    SetSendTimeout(socket, 0);
    return true;
}

CFileDescriptor AcceptOnLoopback(const CFileDescriptor& listener, std::uint16_t& fromPort) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    CFileDescriptor connection{
        accept4(listener.Get(), reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC)};
    const bool fromLoopback = connection && length == sizeof peer && peer.sin_family == AF_INET &&
                              peer.sin_addr.s_addr == htonl(INADDR_LOOPBACK);
    fromPort = fromLoopback ? ntohs(peer.sin_port) : 0;
    return connection;
}

void ShutDown(const CFileDescriptor& socket) {
    shutdown(socket.Get(), SHUT_RDWR);
}
