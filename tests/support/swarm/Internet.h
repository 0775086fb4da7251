#pragma once

#include <deque>
#include <map>
#include <set>

#include "p2p/env/Network.h"
#include "tests/support/swarm/Simulation.h"

class CInternet;

struct LinkConditions {
    std::uint32_t lossPercent = 0;
    /// One way; each pair of sites has its own delay within these bounds.
    CSimulation::Time minDelay = 10ms;
    CSimulation::Time maxDelay = 10ms;
    std::uint32_t uplinkKilobits = 4000;
};

/// One connection to the internet. With address translation it lets no TCP connection in, and a
/// datagram only from the very address and port that one was sent to.
struct Site {
    Ipv4 address = 0;
    bool translates = false;
    CSimulation::Time delay{};
    CSimulation::Time uplinkFreeAt{};
    std::vector<class CSimulatedHost*> hosts;

    /// The local sockets, in the order of their public ports.
    std::vector<Endpoint> mappings;
    std::set<std::pair<std::uint16_t, Endpoint>> opened;
};

/// A machine's sockets.
class CSimulatedHost final : public CNetwork {
public:
    CSimulatedHost(CInternet& internet, Site& site, Ipv4 address)
        : m_internet(internet), m_site(site), m_address(address) {}

    std::unique_ptr<CDatagramSocket> OpenDatagram(std::uint16_t port,
                                                  CDatagramSocket::Handler handler) override;
    std::unique_ptr<CListeningSocket> Listen(std::uint16_t port, CListeningSocket::Handler handler) override;
    std::unique_ptr<CStreamSocket> Connect(Endpoint to) override;
    std::optional<Ipv4> Resolve(const std::string& host) override { return ParseDottedText(host); }
    Ipv4 LocalAddressTowards(Ipv4) override { return m_address; }

    Ipv4 Address() const { return m_address; }
    Site& GetSite() const { return m_site; }
    /// With the headers of IP, UDP and TCP, and with all that had to be sent again.
    std::uint64_t BytesSent() const { return m_bytesSent; }

    /// While set, nothing gets in or out, and no peer is told why.
    bool unplugged = false;
    /// Sees each datagram that leaves; it is lost when the result is false.
    std::function<bool(ByteView datagram, Endpoint to)> datagramFilter;

private:
    class CDatagram;
    class CListener;
    class CStream;

    void SendDatagram(std::uint16_t port, ByteView datagram, Endpoint to);
    Endpoint Translate(std::uint16_t port, Endpoint to);
    void ReceiveDatagram(ByteView datagram, Endpoint from, std::uint16_t port);
    /// When a packet that is sent now arrives there.
    CSimulation::Time Transmit(std::size_t bytes, const Site& to);
    bool IsLost(const Site& to);
    CSimulation::Time DelayTo(const Site& to) const;

    CInternet& m_internet;
    Site& m_site;
    Ipv4 m_address;
    std::map<std::uint16_t, CDatagramSocket::Handler> m_datagramPorts;
    std::map<std::uint16_t, CListeningSocket::Handler> m_listeningPorts;
    std::uint16_t m_nextFreePort = 32'768;
    std::uint64_t m_bytesSent = 0;
};

/// Sites that reach each other with delay and loss. Within a site there is neither.
///
/// TCP delivers in order within a window of 64 KB, and a lost segment holds up those behind it for a
/// round trip and a half. It has no congestion control.
class CInternet {
public:
    CInternet(CSimulation& simulation, LinkConditions conditions)
        : m_simulation(simulation), m_conditions(conditions) {}

    /// At a site of its own.
    CSimulatedHost& AddHost(bool translated = false);
    /// Behind the same address translation as another.
    CSimulatedHost& AddNeighbour(const CSimulatedHost& other);

    CSimulation& Simulation() const { return m_simulation; }
    const LinkConditions& Conditions() const { return m_conditions; }
    Site* FindSite(Ipv4 address);

private:
    CSimulatedHost& AddHostTo(Site& site);

    CSimulation& m_simulation;
    LinkConditions m_conditions;
    std::map<Ipv4, Site> m_sites;
    std::deque<CSimulatedHost> m_hosts;
};
