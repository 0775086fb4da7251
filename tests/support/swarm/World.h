#pragma once

#include "tests/support/programme/ProgrammeServer.h"
#include "tests/support/swarm/MemoryFiles.h"
#include "tests/support/swarm/SimulatedSession.h"

/// The conditions that a swarm has to stand.
constexpr LinkConditions kPoorLinks{.lossPercent = 5, .minDelay = 50ms, .maxDelay = 200ms};

/// A simulated internet with a programme server, whose address is the first.
struct World {
    explicit World(LinkConditions conditions = {}, std::uint32_t seed = 1, std::uint32_t startPosition = 0)
        : simulation(seed),
          internet(simulation, conditions),
          server(simulation, simulation, internet.AddHost(),
                 {.host = kServerHost, .startPosition = startPosition}) {}

    static LoginSettings Settings(bool source, std::string account = {}) {
        return {.host = kServerHost,
                .port = kProgrammeServerPort,
                .channel = 7,
                .account = std::move(account),
                .source = source};
    }

    static constexpr char kServerHost[] = "10.0.0.1";

    CSimulation simulation;
    CInternet internet;
    CProgrammeServer server;
};
