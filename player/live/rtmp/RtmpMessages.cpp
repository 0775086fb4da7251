#include "player/live/rtmp/RtmpMessages.h"

#include "player/live/LiveTag.h"
#include "player/live/rtmp/AmfWriter.h"
#include "player/live/rtmp/RtmpSession.h"

namespace {

enum ChunkStream { kCommandChunks = 3, kTextChunks = 4, kAudioChunks = 5, kVideoChunks = 6 };

constexpr short kStreamBeginEvent = 0;
constexpr unsigned kFirstStream = 1;

void SendCommand(CRtmpSession& session, const CAmfWriter& command, ChunkStream chunkStream = kCommandChunks) {
    session.Send({.chunkStream = chunkStream, .type = RTMP_PACKET_TYPE_INVOKE}, command.Body());
}

/// Leaves the object open for further properties.
CAmfWriter& BeginInformation(CAmfWriter& out, std::string_view level, std::string_view code,
                             std::string_view description) {
    return out.BeginObject()
        .Property("level", level)
        .Property("code", code)
        .Property("description", description);
}

enum class Details { None, Empty };

void SendStatus(CRtmpSession& session, int streamId, std::string_view code, std::string_view description,
                Details details) {
    CAmfWriter out;
    BeginInformation(out.String("onStatus").Number(0).Null(), "status", code, description);
    if (details == Details::Empty) out.Property("details", "");
    out.Property("clientid", "clientid").EndObject();
    session.Send({.fullHeader = true,
                  .chunkStream = kCommandChunks,
                  .type = RTMP_PACKET_TYPE_INVOKE,
                  .streamId = streamId},
                 out.Body());
}

// An RTMP media message has its tag's type.
bool SendTag(CRtmpSession& session, ChunkStream chunkStream, ByteView tag, int streamId, bool first) {
    return session.Send({.fullHeader = first,
                         .chunkStream = chunkStream,
                         .type = static_cast<std::uint8_t>(TypeOfTag(tag)),
                         .streamId = streamId,
                         .timestamp = TagTimestamp(tag)},
                        TagData(tag));
}

}  // namespace

void RtmpAcceptConnect(CRtmpSession& session, double transactionId, double objectEncoding) {
    CAmfWriter out;
    out.String("_result").Number(transactionId);
    out.BeginObject().Property("fmsVer", "FMS/3,5,1,525").Property("capabilities", 31).Property("mode", 1);
    out.EndObject();
    BeginInformation(out, "status", "NetConnection.Connect.Success", "kzp2p");
    out.Property("objectEncoding", objectEncoding);
    out.Name("data").BeginObject().Property("version", "3,5,1,525").EndObject();
    SendCommand(session, out.EndObject());
}

void RtmpRejectConnect(CRtmpSession& session, double transactionId, std::string_view reason) {
    CAmfWriter out;
    out.String("_error").Number(transactionId).Number(0);
    BeginInformation(out, "error", "NetConnection.Connect.Rejected", "Connection failed.");
    out.Name("application").BeginObject().Property("msg", reason).EndObject();
    SendCommand(session, out.EndObject());
}

void RtmpCallClose(CRtmpSession& session) {
    SendCommand(session, CAmfWriter().String("close").Number(0).Number(0));
}

void RtmpAnswerNumber(CRtmpSession& session, double transactionId, double number) {
    SendCommand(session, CAmfWriter().String("_result").Number(transactionId).Null().Number(number));
}

void RtmpNotifyStreamBegin(CRtmpSession& session) {
    RTMP_SendCtrl(&session.Native(), kStreamBeginEvent, kFirstStream, 0);
}

void RtmpNotifyPlayReset(CRtmpSession& session, int streamId) {
    SendStatus(session, streamId, "NetStream.Play.Reset", "Playing and resetting", Details::Empty);
}

void RtmpNotifyPlayStart(CRtmpSession& session, int streamId) {
    SendStatus(session, streamId, "NetStream.Play.Start", "Started playing", Details::Empty);
}

void RtmpNotifyUnpublished(CRtmpSession& session, int streamId) {
    SendStatus(session, streamId, "NetStream.Unpublish.Success", "now Unpublished", Details::None);
}

void RtmpCallWithText(CRtmpSession& session, std::string_view name, std::string_view text) {
    SendCommand(session, CAmfWriter().String(name).Number(0).Null().String(text), kTextChunks);
}

bool RtmpSendVideoPacket(CRtmpSession& session, ByteView tag, int streamId, bool first) {
    return SendTag(session, kVideoChunks, tag, streamId, first);
}

bool RtmpSendAudioPacket(CRtmpSession& session, ByteView tag, int streamId, bool first) {
    return SendTag(session, kAudioChunks, tag, streamId, first);
}
