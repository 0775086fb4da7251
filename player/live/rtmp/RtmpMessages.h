#pragma once

// What the relay's server says. A send that fails disconnects the session.

#include "shared/Bytes.h"

class CRtmpSession;

void RtmpAcceptConnect(CRtmpSession& session, double transactionId, double objectEncoding);
void RtmpRejectConnect(CRtmpSession& session, double transactionId, std::string_view reason);
void RtmpCallClose(CRtmpSession& session);
void RtmpAnswerNumber(CRtmpSession& session, double transactionId, double number);

void RtmpNotifyStreamBegin(CRtmpSession& session);
void RtmpNotifyPlayReset(CRtmpSession& session, int streamId);
void RtmpNotifyPlayStart(CRtmpSession& session, int streamId);
void RtmpNotifyUnpublished(CRtmpSession& session, int streamId);

void RtmpCallWithText(CRtmpSession& session, std::string_view name, std::string_view text);

// The `first` message of its kind names the stream; the later ones only step on in time.
bool RtmpSendVideoPacket(CRtmpSession& session, ByteView tag, int streamId, bool first);
bool RtmpSendAudioPacket(CRtmpSession& session, ByteView tag, int streamId, bool first);
