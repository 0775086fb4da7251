/*
 * Publishes a stream of noise frames through a simulated session and keeps a copy of each for
 * viewers to compare with. The login leads to Start(), which announces the header and starts the
 * timer behind PublishFrame().
 */
#include "tests/support/swarm/LiveSource.h"

#include "tests/support/programme/Frames.h"

namespace {

constexpr std::uint32_t kFrameMs = 67;
constexpr std::size_t kFramesPerGroup = 30;
// A key frame is as large as this many others.
constexpr std::size_t kKeyFrameWeight = 6;

}  // namespace

CSimulatedSource::CSimulatedSource(World& world, CSimulatedHost& host, std::uint32_t kilobits,
                                   std::size_t headerBytes)
    : m_simulation(world.simulation),
      m_kilobits(kilobits),
      m_session(world.simulation, host, m_files),
      m_timer(world.simulation.CreateTimer([this] { PublishFrame(); })) {
    // The noise leaves room for the frame header, so headerBytes must not be less than
    // kFrameHeaderBytes.
    AppendFrame(m_header, BroadcastFrame::kHeader, Noise(headerBytes - kFrameHeaderBytes));
    m_session.onLoggedIn = [this] { Start(); };
    std::ignore = m_session->Login(World::Settings(true));
}

void CSimulatedSource::Start() {
    m_session->Start(m_kilobits);
    m_session->SetFormat(m_header.data(), static_cast<int>(m_header.size()));
    m_timer->Start(kFrameMs);
}

void CSimulatedSource::PublishFrame() {
    const std::size_t groupBytes = m_kilobits * kFrameMs * kFramesPerGroup / 8;
    // At 400 kilobits a group has 100,500 bytes, which makes a mean of 2871 and a key frame of
    // 17,226. The other frames vary from half the mean upwards.
    const auto meanBytes = static_cast<std::uint32_t>(groupBytes / (kFramesPerGroup - 1 + kKeyFrameWeight));
    const bool key = m_frames.size() % kFramesPerGroup == 0;
    Bytes body = Noise(key ? kKeyFrameWeight * meanBytes : meanBytes / 2 + m_simulation.Random(meanBytes));
    // The index goes in before the frame is appended, so it equals the frame's place in m_frames.
    CByteWriter(body).PatchU32Le(0, m_frames.size());

    Frame& frame = m_frames.emplace_back(Frame{.publishedAt = m_simulation.Now(), .key = key});
    AppendFrame(frame.bytes, key ? BroadcastFrame::kKey : BroadcastFrame::kTag, body);
    m_session->SendData(frame.bytes.data(), static_cast<int>(frame.bytes.size()),
                        key ? QLM_DATA_KEY_FRAME : QLM_DATA_PLAIN);
}

Bytes CSimulatedSource::Noise(std::size_t length) {
    Bytes noise(length);
    std::uint32_t state = m_simulation.Random(1 << 30);
    // The top byte is taken because the low bits of such a generator repeat after short periods.
    for (std::uint8_t& byte : noise) byte = (state = state * 1'664'525 + 1'013'904'223) >> 24;
    return noise;
}
