/*
 * Plays a source's stream through a session of its own and keeps score of what arrives. After the
 * login one timer runs Pump(), which reads and checks frames until none is complete, and another
 * runs ReportHealth(). GetRecord() adds the wait that is still going on.
 */
#include "tests/support/swarm/LiveViewer.h"

#include <utility>

#include "tests/support/programme/Frames.h"

namespace {

constexpr std::uint32_t kPumpMs = 100;
constexpr std::uint32_t kHealthMs = 5000;
constexpr std::size_t kFramesPerReport = 73;
// Must hold a whole frame with its header. The source's key frames reach this size at about 1500
// kilobits.
constexpr std::size_t kLargestFrameBytes = 66'000;

}  // namespace

CSimulatedViewer::CSimulatedViewer(World& world, CSimulatedHost& host, const CSimulatedSource& source,
                                   std::string account)
    : m_simulation(world.simulation),
      m_host(host),
      m_source(source),
      m_session(world.simulation, host, m_files),
      m_pump(world.simulation.CreateTimer([this] { Pump(); })),
      m_health(world.simulation.CreateTimer([this] { ReportHealth(); })),
      m_joinedAt(world.simulation.Now()) {
    m_session.onLoggedIn = [this] {
        m_session->Start(0);
        m_pump->Start(kPumpMs);
        m_health->Start(kHealthMs);
    };
    std::ignore = m_session->Login(World::Settings(false, std::move(account)));
}

void CSimulatedViewer::Pump() {
    while (!paused && ReadFrame()) {
    }
}

bool CSimulatedViewer::ReadFrame() {
    static std::array<std::uint8_t, kLargestFrameBytes> buffer;
    const int peeked = m_session->ReadData(buffer.data(), kFrameHeaderBytes);
    if (peeked < kFrameHeaderBytes) return false;
    int length = 0;
    ClassifyBroadcastFrame(buffer.data(), &length);
    // More than was asked for is the stored header, which takes up no room in the stream.
    if (peeked == kFrameHeaderBytes) {
        // Reading into a buffer leaves the stream where it is, so this gets the frame header again
        // with the body. Only the call without a buffer moves on, and an incomplete frame waits
        // for the next Pump().
        if (m_session->ReadData(buffer.data(), length) != length) return false;
        m_session->ReadData(nullptr, length);
    }
    Check(ByteView(buffer).first(length));
    return true;
}

void CSimulatedViewer::Check(ByteView frame) {
    if (std::ranges::equal(frame, m_source.Header())) return;
    const auto& published = m_source.Frames();
    const std::size_t index = CByteReader(frame.subspan(kFrameHeaderBytes)).U32Le();
    const bool genuine = index < published.size() && AsText(frame) == AsText(published[index].bytes);
    // When frame 31 is due, key frame 60 is accepted as a skip, while 45 and a repeated 30 are
    // wrong. An empty m_nextFrame differs from every index and is less than each, so the first
    // frame must be a key frame.
    if (!genuine || (index != m_nextFrame && (index < m_nextFrame || !published[index].key))) {
        ++m_record.wrongFrames;
        return;
    }
    if (m_nextFrame && index != m_nextFrame) ++m_record.skips;
    if (!m_nextFrame) m_record.firstFrameAfter = m_simulation.Now() - m_joinedAt;
    m_record.worstLag = std::max(m_record.worstLag, m_simulation.Now() - published[index].publishedAt);
    ++m_record.frames;
    m_nextFrame = index + 1;
}

void CSimulatedViewer::ReportHealth() {
    const std::size_t frames = m_record.frames - std::exchange(m_framesAtLastReport, m_record.frames);
    // Without a buffer the number passed is a percentage: 50 new frames give 68, and 73 or more
    // give 100.
    m_session->SetFormat(nullptr,
                         static_cast<int>(std::min<std::size_t>(100 * frames / kFramesPerReport, 100)));
}

CSimulatedViewer::Record CSimulatedViewer::GetRecord() const {
    Record record = m_record;
    const auto& published = m_source.Frames();
    if (m_nextFrame == published.size()) return record;
    // The next frame due has been published here, so its index is valid. Before the first frame
    // the wait counts from joining.
    const Time waitingSince = m_nextFrame ? published[*m_nextFrame].publishedAt : m_joinedAt;
    record.worstLag = std::max(record.worstLag, m_simulation.Now() - waitingSince);
    return record;
}
