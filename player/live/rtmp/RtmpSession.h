#pragma once

#include <librtmp/rtmp.h>

#include <chrono>
#include <string>

#include "platform/posix/FileDescriptor.h"
#include "shared/Bytes.h"

/// The chunk header of a message to send.
struct RtmpEnvelope {
    /// Format 0, with the stream id and an absolute time, rather than format 1 with a step in time.
    bool fullHeader = false;
    int chunkStream = 0;
    std::uint8_t type = 0;
    int streamId = 0;
    std::uint32_t timestamp = 0;
};

/// A librtmp session, guarded against the input that librtmp itself does not survive.
/// It belongs to one thread, made by StartThread; another ends it by shutting the socket down.
class CRtmpSession {
public:
    explicit CRtmpSession(const CFileDescriptor& socket);
    CRtmpSession(const CRtmpSession&) = delete;
    CRtmpSession& operator=(const CRtmpSession&) = delete;
    ~CRtmpSession();

    RTMP& Native() { return *m_rtmp; }
    bool IsConnected() const;

    /// The server's side of the handshake.
    [[nodiscard]] bool Accept();
    /// The client's side, and its "connect". The address may be followed by librtmp's options.
    [[nodiscard]] bool Connect(std::string address);
    /// Also true when the peer has gone, which the next read then finds out.
    bool WaitForInput(std::chrono::milliseconds limit) const;

    /// Reads one chunk; false when the connection is over.
    [[nodiscard]] bool ReadChunk(std::size_t longestMessage);
    /// The message that the last chunk completed, or null.
    RTMPPacket* Message();

    bool Send(const RtmpEnvelope& envelope, ByteView body);

private:
    /// Waits for the next bytes and leaves them unread; empty when the connection ends first.
    ByteView Peek(std::size_t count);
    std::size_t PeekMessageLength();
    bool IsInsideMessage(int chunkStream) const;

    /// librtmp points into it.
    std::string m_address;
    RTMP* m_rtmp;
    RTMPPacket m_packet{};
    Bytes m_peeked;
    Bytes m_sendBuffer;
};

ByteView BodyOf(const RTMPPacket& packet);
