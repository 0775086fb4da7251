#include "player/live/LiveSource.h"

#include "player/live/LiveTag.h"
#include "player/live/StreamFormat.h"
#include "player/live/StreamFrame.h"

namespace {

constexpr std::size_t kRingBytes = 8 * 1024 * 1024;
constexpr int kPortsToTry = 100;

}  // namespace

bool CLiveSource::Open(ByteView headerFrame, std::uint16_t basePort) {
    Close();
    // All is in place before the first client can come.
    m_headerTag = ParseStreamHeader(headerFrame).headerTag;
    m_lastVideoClock = 0;
    m_ring.Create(kRingBytes, "video");
    for (int i = 0; i < kPortsToTry; ++i) {
        m_port = basePort + i;
        if (m_server.RtmpServerStart(m_port, *this)) return true;
    }
    return false;
}

void CLiveSource::Close() {
    // Without the lock, which the client threads need in order to end.
    m_server.RtmpServerStop();
    m_assembler = {};
    m_headerTag.clear();
}

void CLiveSource::PushPacket(ByteView frame) {
    if (StreamFrameHeader::Of(frame).type == FrameType::KeyFragment) m_ring.NewGeneration();
    // A full ring loses the rest of the group; the next key frame empties it.
    if (const ByteView tag = m_assembler.Add(frame); !tag.empty()) m_ring.Push(tag);
}

std::unique_ptr<LiveClient> CLiveSource::AddClient(std::string_view name) {
    if (name != kStreamName) return nullptr;
    ++m_clientCount;
    return std::make_unique<LiveClient>();
}

void CLiveSource::RemoveClient(std::unique_ptr<LiveClient> client) {
    if (client) --m_clientCount;
}

bool CLiveSource::ReadForClient(Bytes& tag, LiveClient& client) {
    if (!client.started) {
        client.started = true;
        client.cursor = m_ring.StartOfGeneration();
        client.startGeneration = m_ring.GetGeneration();
        client.startTick = m_clock.GetTickCount();
        tag = m_headerTag;
        if (!tag.empty()) return true;
    }
    const ByteView packet = MayRead(client) ? m_ring.Read(kLongestTag, client.cursor) : ByteView();
    if (packet.empty()) return false;

    tag.assign(packet.begin(), packet.end());
    AdvanceClocks(client, tag);
    if (TypeOfTag(tag) == TagType::Video) m_lastVideoClock = client.videoClock;
    return true;
}

// A newcomer sees the group that it joined in real time, and jumps to the next key frame when that comes.
bool CLiveSource::MayRead(LiveClient& client) {
    if (m_ring.Peek(kLongestTag, client.cursor).empty()) return false;
    if (!client.caughtUp && m_ring.GetGeneration() != client.startGeneration) {
        client.caughtUp = true;
        client.cursor = m_ring.StartOfGeneration();
    }
    return client.caughtUp || IsClientDue(client, m_clock.GetTickCount());
}
