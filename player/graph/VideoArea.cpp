/*
 * Starts hidden with a black background, and hands its graph the new rectangle at every resize.
 */
#include "player/graph/VideoArea.h"

CVideoArea::CVideoArea(QWidget* parent, const CVolumeMixer& mixer) : QWidget(parent), m_graph(mixer) {
    QPalette black;
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    setCursor(Qt::ArrowCursor);
    hide();
}

void CVideoArea::resizeEvent(QResizeEvent* /*event*/) {
    m_graph.SetVideoPosition(rect());
}
