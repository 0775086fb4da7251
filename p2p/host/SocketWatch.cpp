#include "p2p/host/SocketWatch.h"

#include <QEvent>
#include <QPointer>
#include <utility>

bool CSocketWatch::event(QEvent* event) {
    if (event->type() != QEvent::SockAct) return QSocketNotifier::event(event);
    if (m_bHandling) {
        // Left on, the watch would keep that inner loop spinning.
        m_bHeldBack = true;
        setEnabled(false);
        return true;
    }

    const QPointer<CSocketWatch> alive(this);
    const std::function<void()> handler = m_handler;
    m_bHandling = true;
    handler();
    if (!alive) return true;
    m_bHandling = false;
    if (std::exchange(m_bHeldBack, false)) setEnabled(true);
    return true;
}
