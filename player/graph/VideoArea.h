#pragma once

#include <QWidget>

#include "player/graph/GraphPlayer.h"

/// A black area with a graph whose video it keeps fitted. It leaves the mouse to its parent.
class CVideoArea : public QWidget {
public:
    CVideoArea(QWidget* parent, const CVolumeMixer& mixer);

    CGraphPlayer& Graph() { return m_graph; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CGraphPlayer m_graph;
};
