#pragma once

#include "p2p/host/BsdNetwork.h"
#include "p2p/host/MessageBoxes.h"
#include "p2p/host/PosixFileStore.h"
#include "p2p/host/ProgressMapWidget.h"
#include "p2p/host/QtTimers.h"
#include "p2p/session/P2PSessionDlg.h"
#include "platform/posix/SystemClock.h"

/// A session in the real world.
class CHostedSession {
public:
    CHostedSession() = default;
    ~CHostedSession() { delete m_mapWidget; }

    CP2PSessionDlg& Session() { return m_session; }
    bool ShowFile(QWidget* parent, const QLMRect* rect, QPainter* painter);

private:
    CSystemClock m_clock;
    CQtTimers m_timers;
    CBsdNetwork m_network;
    CPosixFileStore m_files;
    CMessageBoxes m_messages;
    CP2PSessionDlg m_session{{m_clock, m_timers, m_network, m_files, m_messages}};
    /// A child of one of the host's windows, with which it may have gone.
    QPointer<CProgressMapWidget> m_mapWidget;
};
