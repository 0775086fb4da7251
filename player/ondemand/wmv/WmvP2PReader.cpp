/*
 * Runs a thread that takes compressed samples from CWmvSampleSource, cuts them into packets and
 * queues them for PopPacket. Run queues the header first, and ReadSamples then follows the clock
 * at the pace of the video times. WaitUntil does the polling, both for the next sample's turn and
 * for room in the queue, and gives up once m_stopping is set.
 */
#include "player/ondemand/wmv/WmvP2PReader.h"

#include "player/ondemand/wmv/WmvSampleSource.h"

namespace {

constexpr std::size_t kPacketQueueBytes = 2'048'000;
constexpr std::chrono::milliseconds kWaitStep(10);
// Up to this length a sample holds nothing to show or hear.
constexpr std::size_t kEmptySampleBytes = 8;

/// The times of the samples of one kind.
class CTimeline {
public:
    /// The time that the sample's packet carries.
    std::uint32_t Advance(std::uint32_t timeMs) {
        // The first sample has no predecessor to measure from and counts as 10 ms. Times of 5000,
        // 5040 and 5030 give steps of 10, 40 and 0.
        constexpr std::uint32_t kFirstStepMs = 10;
        const std::uint32_t step = m_begun ? Distance(m_last, timeMs) : kFirstStepMs;
        if (!m_begun) m_first = timeMs;
        m_begun = true;
        m_last = timeMs;
        return step;
    }

    bool HasBegun() const { return m_begun; }
    std::uint32_t Length() const { return Distance(m_first, m_last); }

private:
    // A time that runs backwards gives 0, where the bare unsigned difference would wrap to a huge
    // one.
    static std::uint32_t Distance(std::uint32_t from, std::uint32_t to) { return to > from ? to - from : 0; }

    bool m_begun = false;
    std::uint32_t m_first = 0;
    std::uint32_t m_last = 0;
};

}  // namespace

void CWmvP2PReader::Start(std::string name, std::uint32_t startMs) {
    Stop();
    m_packetQueue.Create(kPacketQueueBytes, "reader");
    m_pStream->Open();
    m_strSource = std::move(name);
    m_nPlayStart = startMs;
    m_stopping = false;
    m_bEnded = false;
    m_hThread = std::thread(&CWmvP2PReader::WmvReaderThreadProc, this);
}

// The flag ends WaitUntil, and Close ends a blocked read or seek; both must come before the join,
// which could otherwise hang. The queue is freed only after the thread that pushes into it is
// gone.
void CWmvP2PReader::Stop() {
    m_stopping = true;
    m_pStream->Close();
    if (m_hThread.joinable()) m_hThread.join();
    m_nDuration = 0;
    m_nPlayStart = 0;
    m_packetQueue.Free();
}

std::size_t CWmvP2PReader::PopPacket(Bytes& packet, std::size_t maxLength) {
    const std::lock_guard lock(m_lock);
    return m_packetQueue.Pop(&packet, maxLength);
}

bool CWmvP2PReader::WaitUntil(const auto& condition) {
    while (!m_stopping) {
        if (condition()) return true;
        std::this_thread::sleep_for(kWaitStep);
    }
    return false;
}

// The flag is set here so that it covers every way out of Run, a file that fails to open included.
void CWmvP2PReader::WmvReaderThreadProc() {
    Run();
    m_bEnded = true;
}

void CWmvP2PReader::Run() {
    CWmvSampleSource source;
    if (!source.OpenReader(m_strSource, *m_pStream)) return;
    m_nDuration = source.GetDuration();
    if (PushPacket(source.BuildHeaderPacket()) && source.SetRange(m_nPlayStart, 0)) ReadSamples(source);
}

void CWmvP2PReader::ReadSamples(CWmvSampleSource& source) {
    const std::uint32_t began = m_clock.GetTickCount();
    CTimeline video;
    CTimeline audio;
    // Only video sets the pace. After pictures at 5000 and 5400 ms the length is 400, so the next
    // sample, of either kind, is taken no sooner than 400 ms after the start.
    while (WaitUntil([&] { return m_clock.GetTickCount() - began >= video.Length(); })) {
        const std::optional<CWmvSampleSource::Sample> sample = source.GetNextSample();
        if (!sample) return;
        const bool isAudio = sample->type == WmvStreamPacket::Type::Audio;
        if (!isAudio && !video.HasBegun()) m_nPlayStart = sample->timeMs;
        const std::uint32_t stepMs = (isAudio ? audio : video).Advance(sample->timeMs);
        if (sample->data.size() <= kEmptySampleBytes) continue;
        if (!PushSample({.type = sample->type, .timeMs = stepMs, .data = sample->data})) return;
    }
}

bool CWmvP2PReader::PushSample(WmvStreamPacket packet) {
    for (Bytes record; !packet.data.empty(); packet = packet.Next()) {
        record.clear();
        packet.Write(record);
        if (!PushPacket(record)) return false;
    }
    return true;
}

// Tries again until the queue has room. The lock is held for one attempt only and is free during
// the sleep, so PopPacket can get in and make that room.
bool CWmvP2PReader::PushPacket(ByteView packet) {
    return WaitUntil([&] {
        const std::lock_guard lock(m_lock);
        return m_packetQueue.Push(packet);
    });
}
