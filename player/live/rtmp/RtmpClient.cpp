#include "player/live/rtmp/RtmpClient.h"

#include "player/live/LiveSource.h"
#include "player/live/rtmp/Loopback.h"
#include "player/live/rtmp/RtmpCommand.h"
#include "player/live/rtmp/RtmpSession.h"
#include "player/live/rtmp/StartThread.h"

CRtmpClient::CRtmpClient(std::uint16_t port, const CClock& clock, Listener listener)
    : m_clock(clock), m_listener(std::move(listener)), m_connection(port) {
    if (m_connection.Socket()) m_thread = StartThread([this, port] { Play(port); });
}

CRtmpClient::~CRtmpClient() {
    if (m_connection.Socket()) ShutDown(m_connection.Socket());
}

void CRtmpClient::Play(std::uint16_t port) {
    CRtmpSession session(m_connection.Socket());
    // The relay accepts a connect with two further values, whatever they are.
    if (!session.Connect("rtmp://127.0.0.1:" + std::to_string(port) + "/KZChat/" +
                         std::string(CLiveSource::kStreamName) + " live=1 conn=S:a conn=S:b"))
        return;
    while (session.ReadChunk(CLiveSource::kLongestTag)) {
        if (RTMPPacket* packet = session.Message()) OnMessage(session, *packet);
    }
}

void CRtmpClient::OnMessage(CRtmpSession& session, RTMPPacket& packet) {
    const TagType type{packet.m_packetType};
    if (type == TagType::Video || type == TagType::Audio) {
        const ByteView flv = m_feed.Add(type, packet.m_nTimeStamp, BodyOf(packet), m_clock.GetTickCount());
        if (!flv.empty()) m_listener.onStream(flv);
    } else if (const CRtmpCommand command(BodyOf(packet)); command.Name() == "onText") {
        m_listener.onText(command.TextArgument());
    } else {
        // librtmp leads the conversation from "connect" to "play".
        RTMP_ClientPacket(&session.Native(), &packet);
    }
}
