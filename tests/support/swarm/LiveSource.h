#pragma once

#include "tests/support/swarm/World.h"

/// Publishes numbered frames of noise, 15 a second with a key frame every two seconds, and remembers them.
class CSimulatedSource {
public:
    struct Frame {
        CSimulation::Time publishedAt;
        bool key = false;
        Bytes bytes;
    };

    CSimulatedSource(World& world, CSimulatedHost& host, std::uint32_t kilobits,
                     std::size_t headerBytes = 100);

    const Bytes& Header() const { return m_header; }
    /// Each begins, after its frame header, with its own index.
    const std::vector<Frame>& Frames() const { return m_frames; }
    CSimulatedSession& Session() { return m_session; }

private:
    void Start();
    void PublishFrame();
    Bytes Noise(std::size_t length);

    CSimulation& m_simulation;
    std::uint32_t m_kilobits;
    Bytes m_header;
    std::vector<Frame> m_frames;
    CMemoryFiles m_files;
    CSimulatedSession m_session;
    std::unique_ptr<CTimer> m_timer;
};
