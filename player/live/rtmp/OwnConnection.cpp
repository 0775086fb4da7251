#include "player/live/rtmp/OwnConnection.h"

#include <mutex>
#include <set>
#include <utility>

#include "player/live/rtmp/Loopback.h"

namespace {

/// The local ports of our own connections, for the accept threads of every relay.
class COwnPorts {
public:
    static COwnPorts& Instance() {
        static COwnPorts ports;
        return ports;
    }

    void Add(std::uint16_t port) {
        const std::scoped_lock lock(m_lock);
        m_ports.insert(port);
    }
    void Remove(std::uint16_t port) {
        const std::scoped_lock lock(m_lock);
        m_ports.erase(port);
    }
    bool Contains(std::uint16_t port) {
        const std::scoped_lock lock(m_lock);
        return m_ports.contains(port);
    }

private:
    std::mutex m_lock;
    std::set<std::uint16_t> m_ports;
};

}  // namespace

// Known before it connects, so that the relay knows it from the moment that it accepts it.
COwnConnection::COwnConnection(std::uint16_t port) : m_socket(BindToLoopback()) {
    m_localPort = LocalPortOf(m_socket);
    if (m_localPort == 0) {
        m_socket.Reset();
        return;
    }
    COwnPorts::Instance().Add(m_localPort);
    if (ConnectFrom(m_socket, port)) return;
    COwnPorts::Instance().Remove(std::exchange(m_localPort, 0));
    m_socket.Reset();
}

// Forgotten while the socket still holds the port, so that no other program can come from it as ours.
COwnConnection::~COwnConnection() {
    if (m_localPort != 0) COwnPorts::Instance().Remove(m_localPort);
}

bool COwnConnection::IsOwn(std::uint16_t fromPort) {
    return fromPort != 0 && COwnPorts::Instance().Contains(fromPort);
}
