#pragma once

#include <cstdint>

#include "platform/posix/FileDescriptor.h"

/// A connection of this program's own to its relay on this machine. The relay keeps places for such
/// connections that no other program can take: it knows them by their local port, which no other
/// socket can hold while this one does.
class COwnConnection {
public:
    /// Not valid when nothing listens on the port.
    explicit COwnConnection(std::uint16_t port);
    COwnConnection(const COwnConnection&) = delete;
    COwnConnection& operator=(const COwnConnection&) = delete;
    ~COwnConnection();

    const CFileDescriptor& Socket() const { return m_socket; }

    /// Whether a connection that came from 127.0.0.1 and that port is one of ours. From any thread.
    static bool IsOwn(std::uint16_t fromPort);

private:
    CFileDescriptor m_socket;
    std::uint16_t m_localPort = 0;
};
