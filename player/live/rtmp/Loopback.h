#pragma once

#include <cstdint>

#include "platform/posix/FileDescriptor.h"

// TCP sockets on 127.0.0.1. A descriptor that is not valid tells of failure.

CFileDescriptor ListenOnLoopback(std::uint16_t port, int backlog);
/// Gives up at once when nothing listens there, and after a second when the listener is overrun.
CFileDescriptor ConnectToLoopback(std::uint16_t port);

/// Wakes every thread that waits on the socket; all further reads and writes fail.
void ShutDown(const CFileDescriptor& socket);
