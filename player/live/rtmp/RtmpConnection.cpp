#include "player/live/rtmp/RtmpConnection.h"

#include <sys/socket.h>

#include "player/live/LiveClient.h"
#include "player/live/LiveRelay.h"
#include "player/live/LiveTag.h"
#include "player/live/rtmp/RtmpCommand.h"
#include "player/live/rtmp/RtmpMessages.h"
#include "player/live/rtmp/StallDeadline.h"

namespace {

constexpr std::chrono::seconds kWaitForFirstByte{5};
constexpr std::chrono::milliseconds kWaitForTag{30};

// Small, so that a slow page holds up its own thread and skips ahead, rather than falling behind.
constexpr int kSendBufferBytes = 32'768;

// A publisher's pictures are read and ignored, so they may be as long as those that we send.
constexpr std::size_t kLongestMessage = 1024 * 1024;

// The name, the transaction id, the command object and two more, which are not examined.
constexpr int kConnectValues = 5;
constexpr std::size_t kLongestPlayName = 19;
constexpr double kStreamLength = 10;

}  // namespace

CRtmpConnection::CRtmpConnection(const CFileDescriptor& socket, CLiveSource& relay, CStallDeadline& deadline,
                                 std::chrono::milliseconds stallLimit)
    : m_session(socket), m_relay(relay), m_deadline(deadline), m_stallLimit(stallLimit) {
    setsockopt(socket.Get(), SOL_SOCKET, SO_SNDBUF, &kSendBufferBytes, sizeof kSendBufferBytes);
}

CRtmpConnection::~CRtmpConnection() {
    StopPlaying();
}

// A connection that does not play must go on with its commands. One that plays may be silent, but once
// it has begun a message it must finish it.
void CRtmpConnection::Serve() {
    if (!m_session.WaitForInput(kWaitForFirstByte)) return;
    m_deadline.Arm(m_stallLimit);
    if (!m_session.Accept()) return;
    m_deadline.Arm(m_stallLimit);
    while (m_session.ReadChunk(kLongestMessage)) {
        RTMPPacket* packet = m_session.Message();
        if (!packet) continue;
        RtmpOnPacket(*packet);
        if (m_client) PlayUntilInput();
        m_deadline.Arm(m_stallLimit);
    }
}

void CRtmpConnection::RtmpOnPacket(RTMPPacket& packet) {
    switch (packet.m_packetType) {
    case RTMP_PACKET_TYPE_CHUNK_SIZE:
        RTMP_ClientPacket(&m_session.Native(), &packet);
        break;
    case RTMP_PACKET_TYPE_FLEX_MESSAGE:
        RtmpOnInvoke(BodyOf(packet).subspan(1));
        break;
    case RTMP_PACKET_TYPE_INVOKE:
        RtmpOnInvoke(BodyOf(packet));
        break;
    default:
        break;
    }
}

// Any other command needs no answer. Among them is the chat line "T": chat goes through the session.
void CRtmpConnection::RtmpOnInvoke(ByteView body) {
    const CRtmpCommand command(body);
    const std::string_view name = command.Name();
    if (name == "connect") {
        OnConnect(command);
    } else if (name == "createStream") {
        RtmpAnswerNumber(m_session, command.TransactionId(), ++m_streamCounter);
    } else if (name == "getStreamLength") {
        RtmpAnswerNumber(m_session, command.TransactionId(), kStreamLength);
    } else if (name == "play") {
        OnPlay(command);
    } else if (name == "publish") {
        OnPublish(command);
    } else if (name == "closeStream") {
        StopPlaying();
    }
}

void CRtmpConnection::OnConnect(const CRtmpCommand& command) {
    if (command.ValueCount() == kConnectValues) {
        RtmpAcceptConnect(m_session, command.TransactionId(), command.NumberInObject("objectEncoding"));
        return;
    }
    RtmpRejectConnect(m_session, command.TransactionId(), "pwd");
    RtmpCallClose(m_session);
}

void CRtmpConnection::OnPlay(const CRtmpCommand& command) {
    const std::string_view name = command.TextArgument();
    if (name.empty() || name.size() > kLongestPlayName) return;
    if (!m_client) m_client = LiveSourceAddClient(m_relay, name);
    if (!m_client) {
        RtmpCallWithText(m_session, "onText", "?\n0\nMax Online!");
        return;
    }
    RtmpNotifyStreamBegin(m_session);
    RtmpNotifyPlayReset(m_session, m_streamCounter);
    RtmpNotifyPlayStart(m_session, m_streamCounter);
}

void CRtmpConnection::OnPublish(const CRtmpCommand& command) {
    if (!command.TextArgument().empty()) RtmpNotifyUnpublished(m_session, m_streamCounter);
}

void CRtmpConnection::StopPlaying() {
    if (m_client) LiveSourceRemoveClient(m_relay, std::move(m_client));
}

void CRtmpConnection::PlayUntilInput() {
    do {
        while (m_session.IsConnected() && LiveSourceRead(m_relay, *m_client, m_tag)) {
            m_deadline.Arm(m_stallLimit);
            SendTag();
        }
        m_deadline.Disarm();
    } while (!m_session.WaitForInput(kWaitForTag));
}

void CRtmpConnection::SendTag() {
    switch (TypeOfTag(m_tag)) {
    case TagType::Video:
        m_bVideoSent |= RtmpSendVideoPacket(m_session, m_tag, m_streamCounter, !m_bVideoSent);
        break;
    case TagType::Audio:
        m_bAudioSent |= RtmpSendAudioPacket(m_session, m_tag, m_streamCounter, !m_bAudioSent);
        break;
    default:
        if (const auto text = TextOfTag(m_tag)) RtmpCallWithText(m_session, "onText", *text);
    }
}
