#pragma once

#include "p2p/env/Network.h"
#include "p2p/env/Timers.h"
#include "platform/Clock.h"
#include "tests/support/programme/Channel.h"

constexpr std::uint16_t kProgrammeServerPort = 9032;

struct ServerOptions {
    /// What sessions give as the server's host; their logins are scrambled with it.
    std::string host = "127.0.0.1";
    std::uint16_t port = kProgrammeServerPort;
    /// What viewers must give as their account; any will do when it is empty.
    std::string password;
    std::size_t maxViewers = 10'000;
    /// Refuses every viewer for this reason, with this text.
    std::optional<std::uint32_t> refusal;
    std::string refusalText;
    /// Where sources begin to count their stream.
    std::uint32_t startPosition = 0;
    /// Hears of logins, logouts, messages and error reports.
    std::function<void(const std::string& line)> log;
};

/// A small programme server, written from docs/protocol.md. It runs on real sockets and simulated ones.
class CProgrammeServer {
public:
    CProgrammeServer(const CClock& clock, CTimers& timers, CNetwork& network, ServerOptions options);

    bool IsListening() const { return m_socket != nullptr; }
    /// The number of the programme that offers this file on demand.
    std::optional<std::uint32_t> ProgrammeOf(std::string_view fileName) const;

private:
    struct Login;

    void OnDatagram(ByteView datagram, Endpoint from);
    void OnLogin(const Packet& packet, Endpoint from);
    std::optional<std::uint32_t> RefusalOf(const Login& login);
    Member& Admit(const Login& login, const Packet& packet, Endpoint from);
    void Remove(std::uint32_t userId);
    void RemoveTheSilent();

    void OnMemberPacket(const Packet& packet, CChannel& channel, Member& member);
    void SendKeepalive(std::uint8_t marker, CChannel& channel, const Member& member);
    void OnStart(const Packet& packet, const CChannel& channel, Member& member);
    void OnPeerList(const Packet& packet, CChannel& channel, Member& member);
    void OnChat(const Packet& packet, CChannel& channel, const Member& member);
    void OnProgressReport(const Packet& packet, CChannel& channel);
    void OnIntroduction(const Packet& packet, Endpoint from);

    CChannel* ChannelOf(std::uint32_t userId);
    void Send(ByteView packet, Endpoint to) { m_socket->SendTo(packet, to); }
    void Log(const Member& member, std::string_view event, std::string_view detail = {}) const;

    const CClock& m_clock;
    ServerOptions m_options;
    std::unique_ptr<CDatagramSocket> m_socket;
    std::unique_ptr<CTimer> m_sweeper;
    /// By programme number. A channel lasts as long as its source.
    std::map<std::uint32_t, CChannel> m_channels;
    std::uint32_t m_lastUserId = 0;
};
