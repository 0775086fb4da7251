#pragma once

#include "p2p/cache/StreamCache.h"
#include "p2p/env/Environment.h"
#include "p2p/session/SessionState.h"
#include "p2p/session/StatusReporter.h"

/// What every part of a session works on. A part derives from this, and so names them directly.
class CSessionPart {
public:
    CSessionPart(const Environment& environment, SessionState& state, CStatusReporter& status,
                 CStreamCache& cache)
        : m_environment(environment), m_state(state), m_status(status), m_cache(cache) {}

protected:
    std::uint32_t Now() const { return m_environment.clock.GetTickCount(); }

    const Environment& m_environment;
    SessionState& m_state;
    CStatusReporter& m_status;
    CStreamCache& m_cache;
};
