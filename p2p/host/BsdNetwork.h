#pragma once

#include "p2p/env/Network.h"

/// The machine's own sockets, with their events in the Qt event loop of the calling thread.
class CBsdNetwork final : public CNetwork {
public:
    std::unique_ptr<CDatagramSocket> OpenDatagram(std::uint16_t port,
                                                  CDatagramSocket::Handler handler) override;
    std::unique_ptr<CListeningSocket> Listen(std::uint16_t port, CListeningSocket::Handler handler) override;
    std::unique_ptr<CStreamSocket> Connect(Endpoint to) override;
    std::optional<Ipv4> Resolve(const std::string& host) override;
    Ipv4 LocalAddressTowards(Ipv4 other) override;
};
