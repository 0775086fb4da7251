/*
 * Simulates UDP and TCP between hosts by scheduling arrivals on the simulation's clock. Packets go
 * through Transmit(), which counts their bytes and, when they leave the site, queues them on the
 * uplink that its hosts share. Datagrams can be lost, and Translate() opens the way that an answer
 * to a translated host needs. Streams turn loss into delay. Their two ends talk through shared End
 * records, so that a socket may go while events are on their way.
 */
#include "tests/support/swarm/Internet.h"

#include <algorithm>
#include <utility>

namespace {

using Time = CSimulation::Time;

constexpr std::uint16_t kFirstMappedPort = 40'000;
constexpr std::size_t kUdpOverheadBytes = 28;
constexpr std::size_t kTcpOverheadBytes = 40;
constexpr std::size_t kSegmentBytes = 1460;
constexpr std::size_t kTcpWindowBytes = 64 << 10;
constexpr Time kLanDelay = 500us;
constexpr Time kConnectTimeout = 7s;

CSimulatedHost* FindHost(const Site& site, Ipv4 address) {
    const auto found = std::ranges::find(site.hosts, address, &CSimulatedHost::Address);
    return found != site.hosts.end() ? *found : nullptr;
}

}  // namespace

class CSimulatedHost::CDatagram final : public CDatagramSocket {
public:
    CDatagram(CSimulatedHost& host, std::uint16_t port) : m_host(host), m_port(port) {}
    // Datagrams still on their way then find no handler in ReceiveDatagram() and are dropped. The
    // host must outlive the socket.
    ~CDatagram() override { m_host.m_datagramPorts.erase(m_port); }

    bool SendTo(ByteView datagram, Endpoint to) override {
        m_host.SendDatagram(m_port, datagram, to);
        return true;
    }

private:
    CSimulatedHost& m_host;
    std::uint16_t m_port;
};

class CSimulatedHost::CListener final : public CListeningSocket {
public:
    CListener(CSimulatedHost& host, std::uint16_t port) : m_host(host), m_port(port) {}
    ~CListener() override { m_host.m_listeningPorts.erase(m_port); }

    std::uint16_t Port() const override { return m_port; }

private:
    CSimulatedHost& m_host;
    std::uint16_t m_port;
};

class CSimulatedHost::CStream final : public CStreamSocket {
public:
    explicit CStream(CSimulatedHost& host) : m_near(std::make_shared<End>(End{host})) {}

    ~CStream() override {
        // Silences the events already scheduled for this end. The close goes through Arrival(), so
        // it cannot overtake data sent before it.
        m_near->events = nullptr;
        if (m_far) Raise(m_far, Arrival(0), [](CStreamEvents& events) { events.OnClose(); });
    }

    void ReportTo(CStreamEvents& events) override { m_near->events = &events; }

    void Connect(CSimulatedHost* other, std::uint16_t port) {
        CSimulatedHost& host = m_near->host;
        const bool reachable = other && !other->unplugged;
        if (!reachable || !other->m_listeningPorts.contains(port)) {
            // A host without a listener on the port refuses after a round trip, 20 ms at 10 ms one
            // way. An absent or unplugged one gives no answer, which takes the whole timeout.
            const Time wait = reachable ? 2 * host.DelayTo(other->m_site) : kConnectTimeout;
            return Raise(m_near, Now() + wait, [](CStreamEvents& events) { events.OnConnect(false); });
        }
        m_far = std::make_shared<End>(End{*other});
        const Time connected = Arrival(0) + host.DelayTo(other->m_site);
        const Endpoint from{&host.m_site == &other->m_site ? host.m_address : host.m_site.address,
                            host.m_nextFreePort++};
        Simulation().At(connected,
                        [near = m_near, far = m_far, from, port] { Accept(far, near, from, port); });
        Raise(m_near, connected, [](CStreamEvents& events) { events.OnConnect(true); });
    }

    std::size_t Send(ByteView bytes) override {
        for (; !m_unacknowledged.empty() && m_unacknowledged.front().first <= Now();
             m_unacknowledged.pop_front())
            m_windowUsed -= m_unacknowledged.front().second;

        // The window in use never exceeds kTcpWindowBytes, so the difference cannot wrap. Of
        // 100,000 bytes offered to an empty window, 65,536 are taken in 45 segments, and the
        // caller keeps the rest.
        const std::size_t taken = std::min(bytes.size(), kTcpWindowBytes - m_windowUsed);
        for (std::size_t at = 0; at < taken; at += kSegmentBytes)
            SendSegment(bytes.subspan(at, std::min(kSegmentBytes, taken - at)));
        // Taking less than was offered means a full window, so there is a first segment to wait
        // for. While m_roomAt lies ahead an OnSend() is already scheduled, and further calls add
        // no second one.
        if (taken < bytes.size() && m_roomAt <= Now()) {
            m_roomAt = m_unacknowledged.front().first;
            Raise(m_near, m_roomAt, [](CStreamEvents& events) { events.OnSend(); });
        }
        return taken;
    }

private:
    /// What the events on their way need of a socket, which may be gone when they arrive.
    struct End {
        CSimulatedHost& host;
        CStreamEvents* events = nullptr;
    };
    using EndPtr = std::shared_ptr<End>;

    CStream(EndPtr near, EndPtr far) : m_near(std::move(near)), m_far(std::move(far)) {}

    static void Accept(const EndPtr& near, const EndPtr& far, Endpoint from, std::uint16_t port) {
        // If the listener has closed meanwhile, this socket dies on return, and its destructor
        // reports the close to the connecting end.
        std::unique_ptr<CStreamSocket> accepted(new CStream(near, far));
        const auto listener = near->host.m_listeningPorts.find(port);
        if (listener != near->host.m_listeningPorts.end()) listener->second(std::move(accepted), from);
    }

    CSimulation& Simulation() const { return m_near->host.m_internet.Simulation(); }
    Time Now() const { return Simulation().Now(); }

    // The receiver is looked up when the event fires, not when it is scheduled. An unplugged host
    // sends nothing to the far end, and one that is unplugged at the time of arrival hears
    // nothing.
    void Raise(const EndPtr& end, Time when, auto event) {
        if (m_near->host.unplugged && end != m_near) return;
        Simulation().At(when, [end, event = std::move(event)] {
            if (end->events && !end->host.unplugged) event(*end->events);
        });
    }

    Time Arrival(std::size_t bytes) {
        CSimulatedHost& host = m_near->host;
        const Site& site = m_far->host.m_site;
        Time arrival = host.Transmit(bytes + kTcpOverheadBytes, site);
        // Each loss costs three one-way delays, so at 10 ms a segment lost twice comes 60 ms late.
        // The copies count as bytes sent but take no time on the uplink.
        while (host.IsLost(site)) {
            arrival += 3 * host.DelayTo(site);
            host.m_bytesSent += bytes + kTcpOverheadBytes;
        }
        // A segment never arrives before an earlier one, which is what makes those behind a lost
        // one wait.
        return m_lastArrival = std::max(m_lastArrival, arrival);
    }

    void SendSegment(ByteView segment) {
        const Time arrival = Arrival(segment.size());
        m_unacknowledged.emplace_back(arrival + m_near->host.DelayTo(m_far->host.m_site), segment.size());
        m_windowUsed += segment.size();
        // The bytes are copied, as the caller's view need not last until they arrive.
        Raise(m_far, arrival, [bytes = Bytes(segment.begin(), segment.end())](CStreamEvents& events) {
            events.OnReceive(bytes);
        });
    }

    EndPtr m_near, m_far;
    Time m_lastArrival{};
    /// When each segment will be acknowledged, and its size.
    std::deque<std::pair<Time, std::size_t>> m_unacknowledged;
    std::size_t m_windowUsed = 0;
    Time m_roomAt{};
};

std::unique_ptr<CDatagramSocket> CSimulatedHost::OpenDatagram(std::uint16_t port,
                                                              CDatagramSocket::Handler handler) {
    if (port == kAnyPort) port = m_nextFreePort++;
    if (!m_datagramPorts.emplace(port, std::move(handler)).second) return nullptr;
    return std::make_unique<CDatagram>(*this, port);
}

std::unique_ptr<CListeningSocket> CSimulatedHost::Listen(std::uint16_t port,
                                                         CListeningSocket::Handler handler) {
    if (port == kAnyPort) port = m_nextFreePort++;
    if (!m_listeningPorts.emplace(port, std::move(handler)).second) return nullptr;
    return std::make_unique<CListener>(*this, port);
}

std::unique_ptr<CStreamSocket> CSimulatedHost::Connect(Endpoint to) {
    const Site* site = m_internet.FindSite(to.address);
    auto stream = std::make_unique<CStream>(*this);
    // An address that belongs to no site is sought among the neighbours. The public address of a
    // translating site matches none of its hosts, so a connection from outside runs into the
    // timeout.
    stream->Connect(FindHost(site ? *site : m_site, to.address), to.port);
    return stream;
}

void CSimulatedHost::SendDatagram(std::uint16_t port, ByteView datagram, Endpoint to) {
    if (unplugged || (datagramFilter && !datagramFilter(datagram, to))) return;
    // The own site comes first, because private addresses repeat from one translating site to the
    // next and mean a neighbour here.
    Site* site = FindHost(m_site, to.address) ? &m_site : m_internet.FindSite(to.address);
    // This drops what a translated host sends to the public address of its own site.
    if (!site || (site == &m_site && !FindHost(m_site, to.address))) return;
    // Translation comes before the loss is drawn, so even a lost datagram opens the way for an
    // answer. It has also used the uplink by then.
    const Endpoint from = site == &m_site ? Endpoint{m_address, port} : Translate(port, to);
    const Time arrival = Transmit(datagram.size() + kUdpOverheadBytes, *site);
    if (IsLost(*site)) return;

    m_internet.Simulation().At(arrival, [site, from, to, bytes = Bytes(datagram.begin(), datagram.end())] {
        Endpoint inside = to;
        // Looked up on arrival, so a way opened while the datagram travelled counts. Port 40,002
        // leads to the third mapping. Without an opened way the public address stays, and no host
        // behind translation has it.
        if (site->opened.contains({to.port, from})) inside = site->mappings[to.port - kFirstMappedPort];
        if (CSimulatedHost* host = FindHost(*site, inside.address))
            host->ReceiveDatagram(bytes, from, inside.port);
    });
}

/// The sender as the world sees it.
Endpoint CSimulatedHost::Translate(std::uint16_t port, Endpoint to) {
    const Endpoint local{m_address, port};
    if (!m_site.translates) return local;
    // A local socket keeps one public port for all destinations, given by its place in the list,
    // so mappings must not be removed or reordered. What is opened, however, holds for a single
    // remote address and port.
    const auto index = std::ranges::find(m_site.mappings, local) - m_site.mappings.begin();
    if (index == std::ssize(m_site.mappings)) m_site.mappings.push_back(local);
    const auto mapped = static_cast<std::uint16_t>(kFirstMappedPort + index);
    m_site.opened.insert({mapped, to});
    return {m_site.address, mapped};
}

void CSimulatedHost::ReceiveDatagram(ByteView datagram, Endpoint from, std::uint16_t port) {
    const auto socket = m_datagramPorts.find(port);
    if (unplugged || socket == m_datagramPorts.end()) return;
    const CDatagramSocket::Handler handler = socket->second;  // It may close its socket.
    handler(datagram, from);
}

Time CSimulatedHost::Transmit(std::size_t bytes, const Site& to) {
    m_bytesSent += bytes;
    const Time now = m_internet.Simulation().Now();
    if (&to == &m_site) return now + kLanDelay;
    // A packet waits until those before it have left. The quotient is in microseconds: 1500 bytes
    // at 4000 kilobits take 3000, or 3 ms.
    m_site.uplinkFreeAt =
        std::max(m_site.uplinkFreeAt, now) + Time(bytes * 8000 / m_internet.Conditions().uplinkKilobits);
    return m_site.uplinkFreeAt + DelayTo(to);
}

bool CSimulatedHost::IsLost(const Site& to) {
    // Traffic within a site draws no random number.
    return &to != &m_site && m_internet.Simulation().Random(100) < m_internet.Conditions().lossPercent;
}

Time CSimulatedHost::DelayTo(const Site& to) const {
    return &to == &m_site ? kLanDelay : m_site.delay + to.delay;
}

CSimulatedHost& CInternet::AddHost(bool translated) {
    const std::size_t number = m_sites.size() + 1;
    const Ipv4 address = MakeIpv4(10, 0, number >> 8, number);
    // Each site gets half a delay, and DelayTo() adds two of them. With bounds of 10 and 30 ms a
    // site has 5 to 15 ms, and a pair stays within the bounds.
    Site& site = m_sites[address] = {
        .address = address,
        .translates = translated,
        .delay = m_simulation.RandomTime(m_conditions.minDelay, m_conditions.maxDelay) / 2};
    return AddHostTo(site);
}

CSimulatedHost& CInternet::AddNeighbour(const CSimulatedHost& other) {
    return AddHostTo(other.GetSite());
}

CSimulatedHost& CInternet::AddHostTo(Site& site) {
    const Ipv4 address = site.translates ? MakeIpv4(192, 168, 1, 100 + site.hosts.size()) : site.address;
    // Sites and sockets hold on to hosts by pointer and reference, which a deque keeps valid as it
    // grows at the end.
    return *site.hosts.emplace_back(&m_hosts.emplace_back(*this, site, address));
}

Site* CInternet::FindSite(Ipv4 address) {
    const auto found = m_sites.find(address);
    return found != m_sites.end() ? &found->second : nullptr;
}
