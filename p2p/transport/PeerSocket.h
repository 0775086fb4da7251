#pragma once

#include "p2p/transport/AnswerQueue.h"
#include "p2p/transport/RequestSlots.h"
#include "p2p/transport/UdpTunnelWnd.h"

class CPeerSocket;
class CUdpSocket;

/// The session, as its peer sockets see it.
class CPeerEvents {
public:
    virtual ~CPeerEvents() = default;
    virtual void OnPacket(const Packet& packet, CPeerSocket& peer) = 0;
    virtual void OnPeerConnected(CPeerSocket& peer, bool connected) = 0;
    virtual void OnPeerFailed(CPeerSocket& peer) = 0;
    /// The peer announced more than a packet may hold; nothing after it can be trusted.
    virtual void OnOversizedPacket(CPeerSocket& peer) = 0;
};

/// What the session has learnt about a peer.
struct PeerRecord {
    PeerId Id() const { return {m_nPeerUserId, m_nPeerSessionId}; }
    void SetId(PeerId id) {
        m_nPeerUserId = id.userId;
        m_nPeerSessionId = id.sessionId;
    }

    Endpoint m_endpoint;
    std::uint32_t m_nPeerUserId = 0;
    std::uint32_t m_nPeerSessionId = 0;
    std::uint32_t m_nPeerOrderId = 0;
    /// Its place in the candidate table.
    std::optional<std::size_t> m_nCandidate;

    bool m_bHelloSent = false;
    /// A hello was accepted, in one direction or the other.
    bool m_bActive = false;
    bool m_bAskable = false;
    std::uint32_t m_tHello = 0;
    /// Ping rounds without traffic.
    int m_nIdle = 0;

    std::uint32_t m_nPeerPos = 0;
    std::uint8_t m_nPeerHealth = 0;
    /// Bytes a second.
    std::uint32_t m_nRecvRate = 0;
    std::uint32_t m_nSendRate = 0;
    std::uint32_t m_nPeakSpeed = 0;
    /// The peak speed in halves of the stream's rate.
    int m_nSpeedClass = 0;
    /// 1 for the fastest; 0 until the scheduler has seen it.
    int m_nRank = 0;
    /// Blocks taken away from it for slowness.
    int m_nStrikes = 0;
    /// Scheduler ticks in a row in which nothing came from it.
    int m_nSilentTicks = 0;

    /// A peer sends its status every second, so one that has said nothing for three has most likely
    /// gone without a word. It is asked for nothing until it speaks again.
    bool IsSilent() const { return m_nSilentTicks >= kSilentTicks; }
    static constexpr int kSilentTicks = 3;
};

/// The connection to one peer, by TCP or through a tunnel, with the blocks that each side owes the other.
///
/// It is shared so that it outlives its own event when a handler removes the peer. Sending never
/// raises an event, so a loop over peers may send freely.
class CPeerSocket final : public PeerRecord,
                          public std::enable_shared_from_this<CPeerSocket>,
                          private CStreamEvents,
                          private CTunnelEnd {
public:
    CPeerSocket(CPeerEvents& session, const CStreamCache& cache) : m_answers(cache), m_session(session) {}
    ~CPeerSocket() override { Close(); }

    void AttachStream(std::unique_ptr<CStreamSocket> stream);
    /// Becomes a sub-socket of the parent; false when that has no room for another.
    [[nodiscard]] bool AttachTunnel(const Environment& environment, CUdpSocket& parent);
    [[nodiscard]] bool StartTunnel(std::uint32_t ownId) {
        return m_pTunnel->StartPunching(m_endpoint, ownId, m_nPeerUserId);
    }
    [[nodiscard]] bool StartTunnelHello(std::uint32_t ownId) {
        return m_pTunnel->StartHello(m_endpoint, ownId, m_nPeerUserId);
    }
    std::uint8_t GetLocalIndex() const { return m_nLocalIndex; }
    void SetSubIndex(std::uint8_t remoteIndex) { m_nRemoteIndex = remoteIndex; }
    void OnTunnelDatagram(ByteView datagram, Endpoint from);

    void Close();
    bool IsOpen() const { return m_stream || m_pParent; }
    bool IsTcp() const { return m_pTunnel == nullptr; }

    /// Queues a whole packet and starts sending; false when it does not fit.
    bool Queue(ByteView packet);
    std::size_t GetUnsent() const { return m_pSendBuf.size() - m_nSendDone; }
    /// Sends what is queued, and then answers, for as long as the network takes them.
    void DrainSend();
    void UpdateRates(std::uint32_t elapsedMs);

    /// Asks for what the request still lacks, and on success takes it over. A slot must be free.
    [[nodiscard]] bool RequestBlock(BlockPtr& request);
    /// Withdraws an outstanding request and hands it back.
    BlockPtr CancelRequests(const BlockRequest& request);
    void CancelAll();

    CRequestSlots m_requests;
    CAnswerQueue m_answers;

private:
    void OnConnect(bool connected) override;
    void OnReceive(ByteView bytes) override;
    void OnSend() override { DrainSend(); }
    void OnClose() override;
    bool SendTo(ByteView datagram, Endpoint to) override;
    bool TunnelRead(Bytes& out) override;
    bool DeliverTunnelData(ByteView packet) override { return Dispatch(packet); }

    bool Dispatch(ByteView bytes);
    std::size_t DispatchWholePackets(ByteView bytes);
    void MarkSent(std::size_t count);

    CPeerEvents& m_session;
    std::unique_ptr<CStreamSocket> m_stream;

    std::unique_ptr<CUdpTunnelWnd> m_pTunnel;
    CUdpSocket* m_pParent = nullptr;
    std::uint8_t m_nLocalIndex = 0;
    std::uint8_t m_nRemoteIndex = 0;
    int m_nTunnelMisses = 0;

    /// The beginning of a TCP packet whose end has not arrived.
    Bytes m_pRecvBuf;
    Bytes m_pSendBuf;
    std::size_t m_nSendDone = 0;
    std::uint32_t m_nRecvBytes = 0;
    std::uint32_t m_nSendBytes = 0;
};

using PeerPtr = std::shared_ptr<CPeerSocket>;
using PeerList = std::vector<PeerPtr>;
