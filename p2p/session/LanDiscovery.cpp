#include "p2p/session/LanDiscovery.h"

#include "p2p/transport/UdpSocket.h"

namespace {

constexpr std::uint32_t kProbePeriodMs = 50;
constexpr int kAddressesPerStep = 5;
constexpr Ipv4 kNetworkMask = MakeIpv4(255, 255, 255, 0);
constexpr Ipv4 kBroadcastOctet = 255;

}  // namespace

CLanDiscovery::CLanDiscovery(const CSessionPart& part, CUdpSocket& udpSocket, CCandidateTable& candidates,
                             CPeerTable& peers, CConnector& connector)
    : CSessionPart(part),
      m_udpSocket(udpSocket),
      m_candidates(candidates),
      m_peers(peers),
      m_connector(connector),
      m_timer(m_environment.timers.CreateTimer([this] { ProbeLan(); })) {}

void CLanDiscovery::StartProbing() {
    if (m_state.m_bSameLan || m_state.m_local.address == kLoopback) return;
    m_nLanProbe = 1;
    m_timer->Start(kProbePeriodMs);
}

void CLanDiscovery::ProbeLan() {
    const Bytes hello = OwnHello();
    for (int i = 0; i < kAddressesPerStep && m_nLanProbe < kBroadcastOctet; ++i, ++m_nLanProbe) {
        const Ipv4 address = (m_state.m_local.address & kNetworkMask) | MakeIpv4(0, 0, 0, m_nLanProbe);
        for (const std::uint16_t port : kViewerUdpPorts) m_udpSocket.SendTo(hello, {address, port});
    }
    if (m_nLanProbe == kBroadcastOctet) StopProbing();
}

Bytes CLanDiscovery::OwnHello() const {
    return BuildLanHello({.id = m_state.Id(),
                          .tcpPort = m_state.m_local.port,
                          .channel = m_state.m_nChannel,
                          .serverAddress = m_state.m_strServerAddr});
}

void CLanDiscovery::OnLanHello(const Packet& packet, Endpoint from) {
    const auto hello = ParseLanHello(packet.body);
    if (!hello || m_state.m_bSameLan || !m_state.IsLoggedIn()) return;
    if (hello->id.userId == 0 || hello->id.sessionId == 0 || hello->id.userId == m_state.m_nUserId) return;
    if (hello->channel != m_state.m_nChannel || hello->serverAddress != m_state.m_strServerAddr) return;

    // Of the two, the one with the greater user id connects.
    if (hello->id.userId > m_state.m_nUserId) {
        m_udpSocket.SendTo(OwnHello(), from);
    } else if (const auto candidate = PlaceFor(hello->id)) {
        m_candidates[*candidate] = {.id = hello->id,
                                    .endpoint = {from.address, hello->tcpPort},
                                    .direct = true,
                                    .onLan = true,
                                    .state = CandidateState::kKnown};
        m_connector.Connect(*candidate);
    }
}

/// Nothing when we have a way to that peer already.
std::optional<std::size_t> CLanDiscovery::PlaceFor(PeerId id) const {
    if (m_peers.FindOutgoingPeer(id)) return std::nullopt;
    const auto known = m_candidates.Find(id);
    if (!known) return m_candidates.FindFree();
    const PeerEntry& entry = m_candidates[*known];
    return !entry.direct && entry.state == CandidateState::kKnown ? known : std::nullopt;
}
