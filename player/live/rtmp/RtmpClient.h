#pragma once

#include <functional>
#include <string>
#include <thread>

#include "platform/Clock.h"
#include "platform/posix/FileDescriptor.h"
#include "player/live/FlvFeed.h"
#include "player/live/rtmp/OwnConnection.h"

class CRtmpSession;
struct RTMPPacket;

/// Plays the stream of the relay on this machine, for as long as the object lives. The relay keeps a
/// place for it.
class CRtmpClient {
public:
    /// Called on the client's own thread.
    struct Listener {
        /// The next bytes of an FLV stream.
        std::function<void(ByteView)> onStream;
        /// An "onText" call.
        std::function<void(std::string_view)> onText;
    };

    CRtmpClient(std::uint16_t port, const CClock& clock, Listener listener);
    /// Waits for the thread, so the listener is not called afterwards.
    ~CRtmpClient();

private:
    void Play(std::uint16_t port);
    void OnMessage(CRtmpSession& session, RTMPPacket& packet);

    const CClock& m_clock;
    const Listener m_listener;
    const COwnConnection m_connection;
    CFlvFeed m_feed;
    std::jthread m_thread;
};
