#pragma once

#include "tests/support/swarm/MemoryFiles.h"
#include "tests/support/swarm/Puppet.h"
#include "tests/support/swarm/SimulatedSession.h"

struct StagePlan {
    bool source = false;
    bool translated = false;
    std::string account = "pw";
    /// In place of the stage's own files in memory.
    CFileStore* files = nullptr;
};

/// One real session among puppets, which has just sent its login.
///
/// The server is 10.0.0.1:9032 and the programme 7. The session is at 10.0.0.2 with TCP port 8000; it
/// gets user id 5, session id 0x55 and order id 20. Further hosts follow from 10.0.0.3.
class CStage {
public:
    static constexpr std::uint32_t kChannel = 7;
    static constexpr PeerId kSelf{5, 0x55};
    static constexpr std::uint32_t kOrderId = 20;
    static constexpr std::uint16_t kTcpPort = 8000;

    explicit CStage(const StagePlan& plan = {});

    void AcceptLogin(std::uint32_t startPosition = 0);
    /// Logs in and starts: a live programme at that position, or with a name a file of that length.
    void Start(std::uint32_t totalOrStart, std::uint16_t rate, std::string_view fileName = {});

    CPuppet& AddPuppet() { return AddPuppet(internet.AddHost()); }
    CPuppet& AddPuppet(CSimulatedHost& where) { return m_puppets.emplace_back(simulation, where); }
    /// Has the server list a new peer, along with those before it; its user id is its order id.
    CPuppet& ListPeer(std::uint32_t orderId, bool direct = true);
    /// A listed peer that has accepted the session's hello, with a speed class in halves of the rate.
    CPuppet& AddFeeder(std::uint32_t orderId, std::uint32_t position, std::uint32_t speedClass = 100);
    /// A peer that has connected and said hello.
    CPuppet& AddCustomer(std::uint32_t userId = 30);

    /// Lets time pass while the server answers keepalives.
    void RunFor(CSimulation::Time duration);

    CSimulation simulation;
    CInternet internet{simulation, {}};
    CPuppet server{simulation, internet.AddHost()};
    CSimulatedHost& host;
    CMemoryFiles files;
    CSimulatedSession session;

private:
    std::deque<CPuppet> m_puppets;
    Bytes m_listed;
    std::string m_idText = "10.0.0.1:2348";
    std::uint16_t m_rate = 0;
};
