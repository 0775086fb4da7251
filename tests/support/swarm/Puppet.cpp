/*
 * Sends a test's bytes into the simulated network and collects what comes back in `heard`, one
 * whole packet per entry. A datagram is an entry as it stands, while stream bytes gather in
 * m_unparsed until a packet is complete. Sending only queues or hands over bytes; an answer needs
 * simulated time to pass, which Say and Connect allow for and Send does not.
 */
#include "tests/support/swarm/Puppet.h"

namespace {

constexpr CSimulation::Time kAnswerTime = 100ms;

void DropFront(Bytes& bytes, std::size_t count) {
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace

void CPuppet::OpenDatagram(std::uint16_t port, Endpoint partner) {
    m_partner = partner;
    m_datagram = m_host.OpenDatagram(port, [this](ByteView datagram, Endpoint from) {
        // Replies go to whoever spoke last, so a puppet opened with an empty partner can answer
        // once it has heard something.
        m_partner = from;
        heard.emplace_back(datagram.begin(), datagram.end());
    });
}

void CPuppet::Listen() {
    m_listener = m_host.Listen(
        kTcpPort, [this](std::unique_ptr<CStreamSocket> stream, Endpoint) { Attach(std::move(stream)); });
}

void CPuppet::Connect(Endpoint to) {
    Attach(m_host.Connect(to));
    m_simulation.RunFor(kAnswerTime);
}

void CPuppet::Attach(std::unique_ptr<CStreamSocket> stream) {
    m_stream = std::move(stream);
    m_stream->ReportTo(*this);
    // Leftovers of an earlier connection would otherwise run into the bytes of the new one.
    m_unsent.clear();
    m_unparsed.clear();
}

void CPuppet::OnConnect(bool connected) {
    if (!connected) HangUp();
}

void CPuppet::Send(ByteView bytes) {
    if (m_datagram) m_datagram->SendTo(bytes, m_partner);
    if (!m_stream) return;
    // New bytes queue behind those the socket has not taken yet, which keeps the stream in order.
    CByteWriter(m_unsent).Append(bytes);
    OnSend();
}

void CPuppet::OnSend() {
    // Only what the socket took is dropped: if it takes 60 of 100 bytes, 40 wait for the next
    // call.
    DropFront(m_unsent, m_stream->Send(m_unsent));
}

void CPuppet::Say(ByteView bytes) {
    Send(bytes);
    m_simulation.RunFor(kAnswerTime);
}

void CPuppet::OnReceive(ByteView bytes) {
    CByteWriter(m_unparsed).Append(bytes);
    // clang-tidy 16 does not see that the loop's condition checks `header`.
    // NOLINTBEGIN(bugprone-unchecked-optional-access)
    while (const auto header = ParsePacketHeader(m_unparsed)) {
        // An incomplete packet stays for the next call; one call may also complete several, hence
        // the loop.
        if (header->PacketLength() > m_unparsed.size()) return;
        const ByteView packet = ByteView(m_unparsed).first(header->PacketLength());
        heard.emplace_back(packet.begin(), packet.end());
        DropFront(m_unparsed, packet.size());
    }
    // NOLINTEND(bugprone-unchecked-optional-access)
}

std::vector<Bytes> CPuppet::Take(PacketCommand command) {
    // The stable partition keeps the order of arrival both in what is taken and in what stays.
    const auto others = std::stable_partition(
        heard.begin(), heard.end(), [&](const Bytes& packet) { return PacketCommand{packet[1]} == command; });
    std::vector<Bytes> taken(heard.begin(), others);
    heard.erase(heard.begin(), others);
    return taken;
}
