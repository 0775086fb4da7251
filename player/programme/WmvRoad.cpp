/*
 * Reads an on-demand file through the WMV reader, with m_p2pStream between the session and the
 * reader. Each pass puts in at most one block and takes out at most one packet.
 */
#include "player/programme/WmvRoad.h"

#include "player/programme/ProgrammeSession.h"
#include "player/programme/ProgrammeView.h"

namespace {

constexpr std::size_t kLongestPacket = 64'000;
constexpr std::size_t kChunkPrefixBytes = 4;

}  // namespace

CWmvRoad::CWmvRoad(CProgrammeSession& session, CProgrammeView& view, const CClock& clock, int fileSize)
    : m_session(session), m_view(view), m_wmvReader(m_p2pStream, clock) {
    m_p2pStream.SetSize(fileSize);
    m_wmvReader.Start({}, 0);
}

bool CWmvRoad::Pump() {
    for (int pass = 0; pass < kPassesPerTick; ++pass) {
        const bool fed = FeedReader();
        // Both halves run in every pass, and the tick ends early only when neither moved anything.
        if (!DrainReader() && !fed) break;
    }
    return true;
}

bool CWmvRoad::FeedReader() {
    // A waiting seek is carried out first, so that the block below comes from the new position.
    if (const auto position = m_p2pStream.PendingSeek()) m_p2pStream.OnSeekDone(m_session.Seek(*position));
    if (!m_p2pStream.HasSpace(kChunkPrefixBytes + kFileBlockBytes)) return false;

    // "End File" says only that the download is complete. The end is where the reading comes to it.
    const std::optional<ByteView> block = m_session.Peek(kFileBlockBytes);
    if (!block) m_p2pStream.SetEndOfData();
    if (!block || block->empty() || !m_p2pStream.PushData(*block)) return false;
    m_session.Consume(block->size());
    return true;
}

bool CWmvRoad::DrainReader() {
    m_packet.clear();
    return m_wmvReader.PopPacket(m_packet, kLongestPacket) > 0;
}

void CWmvRoad::UpdatePlayStatus() {
    const std::uint64_t duration = m_wmvReader.GetDuration();
    // Without a duration there is no share to show, and the division below would be by zero.
    if (duration == 0) return;
    const std::uint64_t position = std::min<std::uint64_t>(m_wmvReader.GetPlayStart(), duration);
    // Multiplied before dividing, or the share would round to 0: 50 of 200 gives 50 * 65535 / 200
    // = 16383.
    m_view.ShowFilePosition(static_cast<int>(position * CProgrammeView::kEndOfFile / duration));
}
