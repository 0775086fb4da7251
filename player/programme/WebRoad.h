#pragma once

#include <QObject>

#include "player/programme/Road.h"

class CProgrammeSession;
class CProgrammeView;
class CVodServer;

/// Takes an on-demand file to the client of the local web server, which offers it while this lives.
class CWebRoad final : public CRoad {
public:
    CWebRoad(CProgrammeSession& session, CProgrammeView& view, CVodServer& server, int fileSize);
    ~CWebRoad() override;

    bool Pump() override;

private:
    CProgrammeSession& m_session;
    CProgrammeView& m_view;
    CVodServer& m_server;
    QMetaObject::Connection m_rewind;
};
