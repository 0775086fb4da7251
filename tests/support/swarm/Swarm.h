#pragma once

#include "tests/support/swarm/LiveViewer.h"

struct SwarmPlan {
    std::size_t viewers = 100;
    std::uint32_t seed = 1;
    std::uint32_t startPosition = 0;
    /// The viewers join at random moments within this time.
    CSimulation::Time joinTime = 60s;
    /// After that, a fifth of them leave within this time, half of those without a word, and as many join.
    CSimulation::Time churnTime = 60s;
};

/// A 256 kbit/s live programme and its audience on poor links, a third of it behind address translation.
class CSwarm {
public:
    static constexpr std::uint32_t kKilobits = 256;

    explicit CSwarm(const SwarmPlan& plan);

    void RunFor(CSimulation::Time duration) { m_world.simulation.RunFor(duration); }
    /// Those that are watching now.
    const std::vector<std::unique_ptr<CSimulatedViewer>>& Viewers() const { return m_viewers; }
    const CSimulatedHost& SourceHost() const { return m_sourceHost; }

private:
    void Join();
    void Leave();

    World m_world;
    CSimulatedHost& m_sourceHost;
    CSimulatedSource m_source;
    std::vector<std::unique_ptr<CSimulatedViewer>> m_viewers;
    std::size_t m_joined = 0;
    std::size_t m_left = 0;
};
