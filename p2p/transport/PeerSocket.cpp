#include "p2p/transport/PeerSocket.h"

#include <utility>

#include "p2p/transport/UdpSocket.h"

namespace {

constexpr std::size_t kSendQueueBytes = 30'000;
// A tunnel's datagram stays below the usual MTU, and a small one waits a few steps for more data.
constexpr std::size_t kLargestTunnelChunk = 1000;
constexpr std::size_t kSmallestTunnelChunk = 500;
constexpr int kPatientTunnelReads = 10;

/// A small change is taken as it is, a jump only by half.
std::uint32_t SmoothRate(std::int64_t oldRate, std::int64_t bytes, std::int64_t elapsedMs) {
    const std::int64_t rate = bytes * 1000 / elapsedMs;
    return static_cast<std::uint32_t>(
        oldRate == 0 || std::abs(rate - oldRate) < oldRate / 16 ? rate : (rate + oldRate) / 2);
}

}  // namespace

void CPeerSocket::AttachStream(std::unique_ptr<CStreamSocket> stream) {
    m_stream = std::move(stream);
    m_stream->ReportTo(*this);
}

bool CPeerSocket::AttachTunnel(const Environment& environment, CUdpSocket& parent) {
    const auto index = parent.AddSubSocket(*this);
    if (!index) return false;
    m_nLocalIndex = *index;
    m_pParent = &parent;
    m_pTunnel = std::make_unique<CUdpTunnelWnd>(environment, static_cast<CTunnelEnd&>(*this));
    return true;
}

void CPeerSocket::Close() {
    m_stream.reset();
    if (!m_pParent) return;
    if (GetUnsent() == 0) Queue(CPacketBuilder(PacketCommand::kCloseNotice, 0).Finish());
    m_pTunnel->Stop();
    std::exchange(m_pParent, nullptr)->RemoveSubSocket(m_nLocalIndex);
}

void CPeerSocket::OnConnect(bool connected) {
    const PeerPtr alive = shared_from_this();
    if (m_pTunnel) m_endpoint.port = m_pTunnel->GetPeer().port;
    m_session.OnPeerConnected(*this, connected);
}

void CPeerSocket::OnClose() {
    const PeerPtr alive = shared_from_this();
    m_session.OnPeerFailed(*this);
}

void CPeerSocket::OnTunnelDatagram(ByteView datagram, Endpoint from) {
    const PeerPtr alive = shared_from_this();
    m_pTunnel->OnPacket(datagram, from);
}

void CPeerSocket::OnReceive(ByteView bytes) {
    const PeerPtr alive = shared_from_this();
    if (m_pRecvBuf.empty()) {
        const ByteView rest = bytes.subspan(DispatchWholePackets(bytes));
        m_pRecvBuf.assign(rest.begin(), rest.end());
    } else {
        CByteWriter(m_pRecvBuf).Append(bytes);
        const auto used = static_cast<std::ptrdiff_t>(DispatchWholePackets(m_pRecvBuf));
        m_pRecvBuf.erase(m_pRecvBuf.begin(), m_pRecvBuf.begin() + used);
    }
}

/// Returns the number of bytes used.
std::size_t CPeerSocket::DispatchWholePackets(ByteView bytes) {
    ByteView rest = bytes;
    // clang-tidy 16 does not see that the loop's condition checks `header`.
    // NOLINTBEGIN(bugprone-unchecked-optional-access)
    while (const auto header = ParsePacketHeader(rest)) {
        const std::size_t length = header->PacketLength();
        if (length > kMaxPacketBytes) {
            m_session.OnOversizedPacket(*this);
            break;
        }
        if (length > rest.size() || !Dispatch(rest.first(length))) break;
        rest = rest.subspan(length);
    }
    // NOLINTEND(bugprone-unchecked-optional-access)
    return bytes.size() - rest.size();
}

/// False when the socket was closed over the packet.
bool CPeerSocket::Dispatch(ByteView bytes) {
    m_nRecvBytes += bytes.size();
    if (m_bActive) m_nIdle = 0;
    if (const auto packet = ParsePacket(bytes)) m_session.OnPacket(*packet, *this);
    return IsOpen();
}

bool CPeerSocket::Queue(ByteView packet) {
    if (!IsOpen() || m_pSendBuf.size() + packet.size() > kSendQueueBytes) return false;
    CByteWriter(m_pSendBuf).Append(packet);
    DrainSend();
    return true;
}

void CPeerSocket::DrainSend() {
    if (m_pTunnel) return m_pTunnel->Pump();
    while (m_stream &&
           (GetUnsent() > 0 || m_answers.BuildDataAnswer(CAnswerQueue::kLargestChunk, 0, m_pSendBuf))) {
        const std::size_t count = m_stream->Send(ByteView(m_pSendBuf).subspan(m_nSendDone));
        m_nSendBytes += count;
        MarkSent(count);
        if (GetUnsent() > 0) return;
    }
}

void CPeerSocket::MarkSent(std::size_t count) {
    m_nSendDone += count;
    if (GetUnsent() > 0) return;
    m_pSendBuf.clear();
    m_nSendDone = 0;
}

bool CPeerSocket::SendTo(ByteView datagram, Endpoint to) {
    m_nSendBytes += datagram.size();
    return m_pParent && m_pParent->SendNested(m_nRemoteIndex, datagram, to);
}

bool CPeerSocket::TunnelRead(Bytes& out) {
    const ByteView queued = ByteView(m_pSendBuf).subspan(m_nSendDone);
    if (const auto header = ParsePacketHeader(queued)) {
        CByteWriter(out).Append(queued.first(header->PacketLength()));
        MarkSent(header->PacketLength());
        return true;
    }
    const bool patient = m_nTunnelMisses < kPatientTunnelReads;
    const bool built =
        m_answers.BuildDataAnswer(kLargestTunnelChunk, patient ? kSmallestTunnelChunk : 0, out);
    m_nTunnelMisses = !built && patient ? m_nTunnelMisses + 1 : 0;
    return built;
}

void CPeerSocket::UpdateRates(std::uint32_t elapsedMs) {
    if (elapsedMs == 0) return;
    const std::uint32_t received = std::exchange(m_nRecvBytes, 0);
    m_nSilentTicks = received == 0 ? m_nSilentTicks + 1 : 0;
    m_nRecvRate = SmoothRate(m_nRecvRate, received, elapsedMs);
    m_nSendRate = SmoothRate(m_nSendRate, std::exchange(m_nSendBytes, 0), elapsedMs);
}

bool CPeerSocket::RequestBlock(BlockPtr& request) {
    m_nIdle = 0;
    WantedBlock rest = *request;
    rest.start += request->filled;
    rest.length -= request->filled;
    if (rest.length > kMaxRequestBytes || !Queue(BuildBlockRequest(rest))) return false;
    m_requests.Add(std::move(request));
    return true;
}

BlockPtr CPeerSocket::CancelRequests(const BlockRequest& request) {
    Queue(BuildCancel(request));
    BlockPtr taken = m_requests.Take(request);
    taken->retries = 0;
    return taken;
}

void CPeerSocket::CancelAll() {
    while (const BlockRequest* request = m_requests.GetFirstRequest()) CancelRequests(*request);
}
