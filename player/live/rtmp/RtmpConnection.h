#pragma once

#include <chrono>
#include <memory>

#include "player/live/rtmp/RtmpSession.h"

class CLiveSource;
class CRtmpCommand;
class CStallDeadline;
struct LiveClient;

/// The server's side of one RTMP connection. All of it runs on that connection's thread.
class CRtmpConnection {
public:
    /// The deadline is armed with the limit for the handshake, each message, and each tag sent.
    CRtmpConnection(const CFileDescriptor& socket, CLiveSource& relay, CStallDeadline& deadline,
                    std::chrono::milliseconds stallLimit);
    ~CRtmpConnection();

    /// Returns when the peer has gone or broken the protocol, or the socket was shut down.
    void Serve();

private:
    void RtmpOnPacket(RTMPPacket& packet);
    void RtmpOnInvoke(ByteView body);
    void OnConnect(const CRtmpCommand& command);
    void OnPlay(const CRtmpCommand& command);
    void OnPublish(const CRtmpCommand& command);
    void StopPlaying();

    void PlayUntilInput();
    void SendTag();

    CRtmpSession m_session;
    CLiveSource& m_relay;
    CStallDeadline& m_deadline;
    const std::chrono::milliseconds m_stallLimit;
    /// Null unless the connection plays.
    std::unique_ptr<LiveClient> m_client;
    int m_streamCounter = 0;
    bool m_bVideoSent = false;
    bool m_bAudioSent = false;
    Bytes m_tag;
};
