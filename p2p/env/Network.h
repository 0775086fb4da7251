#pragma once

// Sockets that never block. Their events come from the event loop, never from inside a call, and an
// event of one kind is not raised again while its handler runs. A socket may be destroyed, which
// closes it, from inside any of its own events.

#include <functional>
#include <memory>

#include "p2p/env/Endpoint.h"
#include "shared/Bytes.h"

class CDatagramSocket {
public:
    using Handler = std::function<void(ByteView datagram, Endpoint from)>;

    virtual ~CDatagramSocket() = default;
    /// False when the datagram did not even leave this host.
    virtual bool SendTo(ByteView datagram, Endpoint to) = 0;
};

class CStreamEvents {
public:
    virtual ~CStreamEvents() = default;
    virtual void OnConnect(bool connected) = 0;
    virtual void OnReceive(ByteView bytes) = 0;
    /// There is room again after Send took less than it was given.
    virtual void OnSend() = 0;
    virtual void OnClose() = 0;
};

class CStreamSocket {
public:
    virtual ~CStreamSocket() = default;
    /// To be called before control returns to the event loop.
    virtual void ReportTo(CStreamEvents& events) = 0;
    /// The number of bytes taken. A broken connection takes none, and reports OnClose later.
    virtual std::size_t Send(ByteView bytes) = 0;
};

class CListeningSocket {
public:
    using Handler = std::function<void(std::unique_ptr<CStreamSocket> accepted, Endpoint from)>;

    virtual ~CListeningSocket() = default;
    virtual std::uint16_t Port() const = 0;
};

/// A socket that cannot be opened is null.
class CNetwork {
public:
    static constexpr std::uint16_t kAnyPort = 0;

    virtual ~CNetwork() = default;
    virtual std::unique_ptr<CDatagramSocket> OpenDatagram(std::uint16_t port,
                                                          CDatagramSocket::Handler handler) = 0;
    virtual std::unique_ptr<CListeningSocket> Listen(std::uint16_t port,
                                                     CListeningSocket::Handler handler) = 0;
    virtual std::unique_ptr<CStreamSocket> Connect(Endpoint to) = 0;

    virtual std::optional<Ipv4> Resolve(const std::string& host) = 0;
    /// This host's address on the network that leads to the other.
    virtual Ipv4 LocalAddressTowards(Ipv4 other) = 0;
};
