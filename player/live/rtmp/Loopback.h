#pragma once

#include <cstdint>

#include "platform/posix/FileDescriptor.h"

// TCP sockets on 127.0.0.1. A descriptor that is not valid tells of failure.

CFileDescriptor ListenOnLoopback(std::uint16_t port, int backlog);
/// Gives up at once when nothing listens there, and after a second when the listener is overrun.
CFileDescriptor ConnectToLoopback(std::uint16_t port);

/// A socket that holds a free port of 127.0.0.1, to connect from.
CFileDescriptor BindToLoopback();
std::uint16_t LocalPortOf(const CFileDescriptor& socket);
/// As ConnectToLoopback, from a socket that has its own port already.
[[nodiscard]] bool ConnectFrom(const CFileDescriptor& socket, std::uint16_t port);

/// Does not wait when nobody is there. `fromPort` becomes the peer's port when it is at 127.0.0.1,
/// else 0.
CFileDescriptor AcceptOnLoopback(const CFileDescriptor& listener, std::uint16_t& fromPort);

/// Wakes every thread that waits on the socket; all further reads and writes fail.
void ShutDown(const CFileDescriptor& socket);
