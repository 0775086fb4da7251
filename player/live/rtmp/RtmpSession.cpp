#include "player/live/rtmp/RtmpSession.h"

#include <fcntl.h>
#include <librtmp/log.h>
#include <poll.h>
#include <sys/socket.h>

#include <mutex>

#include "shared/ByteReader.h"
#include "shared/ByteWriter.h"

namespace {

constexpr std::uint8_t kPlainHandshake = 3;

// The first byte of a chunk: two bits of header format, six of chunk stream.
constexpr int kFormatShift = 6;
constexpr std::uint8_t kChunkStreamMask = 0x3F;
// Below this the number goes on in further bytes, which no player has enough streams to need.
constexpr int kFirstShortChunkStream = 2;
// In the header formats that give the message's length, it follows that byte and the timestamp.
constexpr std::size_t kLengthOffset = 4;
constexpr std::size_t kLengthSize = 3;

RTMP* NewSession() {
    RTMP* rtmp = RTMP_Alloc();
    // The first RTMP_Init also sets the library up, without a lock of its own.
    static std::mutex libraryLock;
    const std::scoped_lock lock(libraryLock);
    RTMP_LogSetLevel(RTMP_LOGCRIT);
    RTMP_Init(rtmp);
    return rtmp;
}

}  // namespace

CRtmpSession::CRtmpSession(const CFileDescriptor& socket) : m_rtmp(NewSession()) {
    // A copy, because librtmp closes its descriptor whenever it meets an error.
    m_rtmp->m_sb.sb_socket = fcntl(socket.Get(), F_DUPFD_CLOEXEC, 0);
}

CRtmpSession::~CRtmpSession() {
    RTMPPacket_Free(&m_packet);
    // With a stream id librtmp would send a farewell, and could wait for ever to get rid of it.
    m_rtmp->m_stream_id = 0;
    RTMP_Close(m_rtmp);
    AMF_Reset(&m_rtmp->Link.extras);
    RTMP_Free(m_rtmp);
}

bool CRtmpSession::IsConnected() const {
    return RTMP_IsConnected(m_rtmp);
}

// Chunks that are encrypted could not be looked at before librtmp reads them.
bool CRtmpSession::Accept() {
    return CByteReader(Peek(1)).U8() == kPlainHandshake && RTMP_Serve(m_rtmp);
}

bool CRtmpSession::Connect(std::string address) {
    m_address = std::move(address);
    return RTMP_SetupURL(m_rtmp, m_address.data()) && RTMP_Connect1(m_rtmp, nullptr);
}

bool CRtmpSession::WaitForInput(std::chrono::milliseconds limit) const {
    if (!IsConnected() || m_rtmp->m_sb.sb_size > 0) return true;
    pollfd watch{.fd = RTMP_Socket(m_rtmp), .events = POLLIN};
    return TEMP_FAILURE_RETRY(poll(&watch, 1, static_cast<int>(limit.count()))) != 0;
}

bool CRtmpSession::ReadChunk(std::size_t longestMessage) {
    RTMPPacket_Free(&m_packet);
    m_packet = {};

    const std::uint8_t first = CByteReader(Peek(1)).U8();
    const int chunkStream = first & kChunkStreamMask;
    if (chunkStream < kFirstShortChunkStream) return false;
    // librtmp would take a new length in the middle of a message, and keep the buffer of the old.
    const bool continues = IsInsideMessage(chunkStream);
    const bool hasLength = first >> kFormatShift < RTMP_PACKET_SIZE_SMALL;
    if (hasLength && (continues || PeekMessageLength() > longestMessage)) return false;

    if (RTMP_ReadPacket(m_rtmp, &m_packet)) return true;
    // The body of an unfinished message is the session's to free.
    if (continues) m_packet.m_body = nullptr;
    return false;
}

RTMPPacket* CRtmpSession::Message() {
    return m_packet.m_body && RTMPPacket_IsReady(&m_packet) ? &m_packet : nullptr;
}

bool CRtmpSession::Send(const RtmpEnvelope& envelope, ByteView body) {
    if (!IsConnected()) return false;
    // librtmp writes the chunk headers before and into the body.
    m_sendBuffer.clear();
    CByteWriter(m_sendBuffer).Zeros(RTMP_MAX_HEADER_SIZE).Append(body);
    RTMPPacket packet{
        .m_headerType = std::uint8_t(envelope.fullHeader ? RTMP_PACKET_SIZE_LARGE : RTMP_PACKET_SIZE_MEDIUM),
        .m_packetType = envelope.type,
        .m_nChannel = envelope.chunkStream,
        .m_nTimeStamp = envelope.timestamp,
        .m_nInfoField2 = envelope.streamId,
        .m_nBodySize = static_cast<std::uint32_t>(body.size()),
        .m_body = reinterpret_cast<char*>(m_sendBuffer.data()) + RTMP_MAX_HEADER_SIZE,
    };
    if (!RTMP_SendPacket(m_rtmp, &packet, false)) return false;
    // Remembering this message, librtmp would subtract its time from the next one's, a step already.
    RTMPPacket_Reset(m_rtmp->m_vecChannelsOut[envelope.chunkStream]);
    return true;
}

ByteView CRtmpSession::Peek(std::size_t count) {
    if (!IsConnected()) return {};
    // What librtmp has read ahead comes first.
    const std::size_t held = std::min<std::size_t>(m_rtmp->m_sb.sb_size, count);
    m_peeked.resize(count);
    std::copy_n(m_rtmp->m_sb.sb_start, held, m_peeked.begin());
    if (held == count) return m_peeked;
    const ssize_t got =
        TEMP_FAILURE_RETRY(recv(RTMP_Socket(m_rtmp), &m_peeked[held], count - held, MSG_PEEK | MSG_WAITALL));
    return got == static_cast<ssize_t>(count - held) ? m_peeked : ByteView();
}

std::size_t CRtmpSession::PeekMessageLength() {
    CByteReader header(Peek(kLengthOffset + kLengthSize));
    header.Skip(kLengthOffset);
    const std::size_t length = header.U24Be();
    return header.Ok() ? length : SIZE_MAX;
}

bool CRtmpSession::IsInsideMessage(int chunkStream) const {
    if (chunkStream >= m_rtmp->m_channelsAllocatedIn) return false;
    const RTMPPacket* last = m_rtmp->m_vecChannelsIn[chunkStream];
    return last && last->m_body;
}

ByteView BodyOf(const RTMPPacket& packet) {
    return AsBytes({packet.m_body, packet.m_nBodySize});
}
