#include "player/live/rtmp/Loopback.h"

#include <netinet/in.h>
#include <sys/socket.h>

namespace {

CFileDescriptor NewSocket() {
    return CFileDescriptor(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
}

/// For bind and connect.
bool WithAddress(auto call, const CFileDescriptor& socket, std::uint16_t port) {
    const sockaddr_in address{
        .sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {.s_addr = htonl(INADDR_LOOPBACK)}};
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
    SetSendTimeout(socket, 1);
    if (!WithAddress(connect, socket, port)) return {};
    SetSendTimeout(socket, 0);
    return socket;
}

void ShutDown(const CFileDescriptor& socket) {
    shutdown(socket.Get(), SHUT_RDWR);
}
