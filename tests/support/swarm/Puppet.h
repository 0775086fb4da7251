#pragma once

#include "p2p/wire/Packet.h"
#include "tests/support/swarm/Internet.h"

/// The far end of a conversation, played by a test: a UDP port, or one TCP connection.
class CPuppet final : private CStreamEvents {
public:
    static constexpr std::uint16_t kTcpPort = 7000;

    explicit CPuppet(CSimulation& simulation, CSimulatedHost& host)
        : m_simulation(simulation), m_host(host) {}

    void OpenDatagram(std::uint16_t port, Endpoint partner);
    void Listen();
    void Connect(Endpoint to);
    void HangUp() { m_stream.reset(); }
    bool IsConnected() const { return m_stream != nullptr; }
    Ipv4 Address() const { return m_host.Address(); }

    void Send(ByteView bytes);
    /// Sends, and lets a tenth of a second pass for the answer.
    void Say(ByteView bytes);

    /// The packets that have arrived, oldest first.
    std::deque<Bytes> heard;
    /// Removes those of one command from `heard`.
    std::vector<Bytes> Take(PacketCommand command);

private:
    void Attach(std::unique_ptr<CStreamSocket> stream);
    void OnConnect(bool connected) override;
    void OnReceive(ByteView bytes) override;
    void OnSend() override;
    void OnClose() override { HangUp(); }

    CSimulation& m_simulation;
    CSimulatedHost& m_host;
    std::unique_ptr<CDatagramSocket> m_datagram;
    Endpoint m_partner;
    std::unique_ptr<CListeningSocket> m_listener;
    std::unique_ptr<CStreamSocket> m_stream;
    Bytes m_unsent;
    Bytes m_unparsed;
};
