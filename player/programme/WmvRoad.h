#pragma once

#include "player/ondemand/wmv/WmvP2PReader.h"
#include "player/programme/Road.h"

class CProgrammeSession;
class CProgrammeView;

/// Takes an on-demand WMV file through its reader. Nothing can play the reader's packets, so they
/// are dropped: the file is read but not shown.
class CWmvRoad final : public CRoad {
public:
    CWmvRoad(CProgrammeSession& session, CProgrammeView& view, const CClock& clock, int fileSize);

    bool Pump() override;
    void UpdatePlayStatus() override;

private:
    // Each is false when there was nothing to move.
    bool FeedReader();
    bool DrainReader();

    CProgrammeSession& m_session;
    CProgrammeView& m_view;
    CP2PStream m_p2pStream;
    CWmvP2PReader m_wmvReader;
    Bytes m_packet;
};
