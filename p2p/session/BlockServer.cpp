#include "p2p/session/BlockServer.h"

#include "p2p/session/Positions.h"

void CBlockServer::OnRequest(const Packet& packet, CPeerSocket& peer) {
    auto wanted = ParseBlockRequest(packet.body);
    if (!wanted) return;
    const bool canServe = m_cache.HasStreamHeader() || m_cache.IsFileOpen();
    if (!canServe || wanted->channel != m_state.ChannelByte()) return m_peers.ClosePeer(peer);

    wanted->start = RebasePosition(m_cache, wanted->start);
    if (const auto refusal = RefusalOf(*wanted)) {
        peer.Queue(BuildRefusal(*refusal));
    } else if (peer.m_answers.InsertAnswer(*wanted)) {
        SendHeadersOwed(peer);
    }
}

std::optional<Refusal> CBlockServer::RefusalOf(const WantedBlock& wanted) const {
    const std::uint32_t oldest = m_cache.GetRingStart();
    const std::uint32_t header = m_cache.GetHeaderPosition();
    // Our header would not describe the stream where the peer wants to begin.
    const bool beforeHeader = wanted.first && wanted.start < header;
    if (!beforeHeader && wanted.start >= oldest) return std::nullopt;

    const bool headerHeld = header != 0 && header >= oldest;
    return Refusal{.restartAt = headerHeld ? header : m_cache.GetKeyFramePosition(), .oldestHeld = oldest};
}

/// An answer that starts a stream follows the header, and waits while that cannot be queued.
void CBlockServer::SendHeadersOwed(CPeerSocket& peer) {
    using Answer = CAnswerQueue::Answer;
    if (std::ranges::any_of(peer.m_answers.Answers(), &Answer::first) && SendStreamHeader(peer))
        for (Answer& answer : peer.m_answers.Answers()) answer.first = false;
    peer.DrainSend();
}

bool CBlockServer::SendStreamHeader(CPeerSocket& peer) {
    if (m_cache.m_bOnDemand) return true;
    return m_cache.HasStreamHeader() &&
           peer.Queue(
               CPacketBuilder(PacketCommand::kStreamHeader).Append(m_cache.GetStreamHeader()).Finish());
}

void CBlockServer::OnCancel(const Packet& packet, CPeerSocket& peer) {
    if (const auto range = ParseCancel(packet.body))
        peer.m_answers.CancelAnswers(
            {.start = RebasePosition(m_cache, range->start), .length = range->length});
}

void CBlockServer::ServeIncomingPeers(std::uint32_t position, ByteView bytes) {
    for (const PeerPtr& peer : m_peers.UploadPeers())
        if (peer->m_answers.ServeData(position, bytes)) peer->DrainSend();
}

void CBlockServer::SetStreamHeader(ByteView frame) {
    if (frame.empty() || frame.size() > kMaxStreamHeaderBytes) return;
    m_cache.SetStreamHeader(frame);
    for (const PeerPtr& peer : m_peers.UploadPeers()) SendHeadersOwed(*peer);
}
