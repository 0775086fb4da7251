#pragma once

#include "player/live/LiveRelay.h"
#include "player/programme/Road.h"

class CProgrammeSession;
class CProgrammeView;

/// Takes a live programme's frames to the relay, which it makes anew for each new stream header.
class CLiveRoad final : public CRoad {
public:
    CLiveRoad(CProgrammeSession& session, CProgrammeView& view, const CClock& clock)
        : m_session(session), m_view(view), m_clock(clock) {}

    bool Pump() override;
    void UpdatePlayStatus() override;

private:
    /// `peeked` begins a frame. Gives all of it and moves past it; empty when it has not all arrived.
    ByteView TakeFrame(ByteView peeked);
    void OnFrame(ByteView frame);
    void OnStreamHeader(ByteView frame);
    void ReportSpeed();

    CProgrammeSession& m_session;
    CProgrammeView& m_view;
    const CClock& m_clock;
    LiveSourceHandle m_pLiveSource;
    Bytes m_pStreamHeader;
    bool m_bKeyFrameHeld = false;
    bool m_bAnnounced = false;

    int m_nSpeedTicks = 0;
    std::uint32_t m_dwSpeedTick = 0;
    std::uint32_t m_nSpeedClock = 0;
};
