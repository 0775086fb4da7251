#pragma once

#include "tests/support/swarm/LiveSource.h"

/// Watches a simulated source the way the player does, and compares every frame with what was published.
class CSimulatedViewer {
public:
    using Time = CSimulation::Time;

    struct Record {
        /// From the login.
        std::optional<Time> firstFrameAfter;
        std::size_t frames = 0;
        /// Frames that differ from what was published, or that came out of order.
        std::size_t wrongFrames = 0;
        /// How often it went on at a later key frame.
        std::size_t skips = 0;
        /// The longest that any frame took from the source to here.
        Time worstLag{};
    };

    CSimulatedViewer(World& world, CSimulatedHost& host, const CSimulatedSource& source,
                     std::string account = {});

    /// Also counts the wait for a frame that has not come yet.
    Record GetRecord() const;
    CSimulatedSession& Session() { return m_session; }
    CSimulatedHost& Host() const { return m_host; }

    bool paused = false;

private:
    void Pump();
    bool ReadFrame();
    void Check(ByteView frame);
    void ReportHealth();

    CSimulation& m_simulation;
    CSimulatedHost& m_host;
    const CSimulatedSource& m_source;
    CMemoryFiles m_files;
    CSimulatedSession m_session;
    std::unique_ptr<CTimer> m_pump;
    std::unique_ptr<CTimer> m_health;

    Time m_joinedAt;
    Record m_record;
    std::optional<std::size_t> m_nextFrame;
    std::size_t m_framesAtLastReport = 0;
};
