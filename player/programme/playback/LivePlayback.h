#pragma once

#include "player/live/rtmp/RtmpClient.h"
#include "player/programme/playback/StreamSource.h"

/// Feeds a graph from the relay on that port.
class CLivePlayback {
public:
    /// `onText` is called on the RTMP client's thread.
    CLivePlayback(GstElement* appsrc, std::uint16_t port, const CClock& clock,
                  std::function<void(std::string_view)> onText);

private:
    StreamSource m_source;
    CRtmpClient m_client;
};
