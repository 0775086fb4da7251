#include "p2p/host/HostedSession.h"

bool CHostedSession::ShowFile(QWidget* parent, const QLMRect* rect, QPainter* painter) {
    if (!painter && !CanShowWidgets()) return false;
    if (!painter && !parent) {
        delete m_mapWidget;
        return true;
    }
    if (!rect) return false;

    const QRect area(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    if (painter) {
        PaintProgressMap(m_session.GetProgressMap(), *painter, area);
        return true;
    }
    if (!m_mapWidget) m_mapWidget = new CProgressMapWidget(m_session.GetProgressMap());
    m_mapWidget->setParent(parent);
    m_mapWidget->setGeometry(area);
    m_mapWidget->show();
    return true;
}
