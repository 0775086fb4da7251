/*
 * Books all joins and leaves in the constructor, at moments drawn from the plan's seed; they
 * happen as RunFor lets time pass. The booked actions hold `this`, so the swarm must stay where it
 * is.
 */
#include "tests/support/swarm/Swarm.h"

namespace {

// Time for the source to get on air.
constexpr CSimulation::Time kLeadIn = 5s;

}  // namespace

CSwarm::CSwarm(const SwarmPlan& plan)
    : m_world(kPoorLinks, plan.seed, plan.startPosition),
      m_sourceHost(m_world.internet.AddHost()),
      m_source(m_world, m_sourceHost, kKilobits) {
    CSimulation& simulation = m_world.simulation;
    const CSimulation::Time allJoined = kLeadIn + plan.joinTime;
    for (std::size_t i = 0; i < plan.viewers; ++i)
        simulation.At(simulation.RandomTime(kLeadIn, allJoined), [this] { Join(); });
    // With 100 viewers, 20 leave and 20 join. Leaving starts only when all have joined, so Leave
    // always finds someone to pick.
    for (std::size_t i = 0; i < plan.viewers / 5; ++i) {
        simulation.At(simulation.RandomTime(allJoined, allJoined + plan.churnTime), [this] { Leave(); });
        simulation.At(simulation.RandomTime(allJoined, allJoined + plan.churnTime), [this] { Join(); });
    }
}

void CSwarm::Join() {
    // Joiners 3, 6, 9 and so on get a translated address.
    CSimulatedHost& host = m_world.internet.AddHost(++m_joined % 3 == 0);
    m_viewers.push_back(std::make_unique<CSimulatedViewer>(m_world, host, m_source));
}

void CSwarm::Leave() {
    // Every second leaver is unplugged before its Logout, so that its goodbye goes unheard.
    const auto leaving = m_viewers.begin() + m_world.simulation.Random(m_viewers.size());
    (*leaving)->Host().unplugged = ++m_left % 2 == 0;
    (*leaving)->Session()->Logout();
    m_viewers.erase(leaving);
}
