#pragma once

#include "recorder/app/controls/ScreenOverlay.h"

/// The frozen screen that the pen draws on. Its lines go when it is hidden.
class CPenCanvas : public CScreenOverlay {
public:
    CPenCanvas();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QColor m_crPen = Qt::red;
    QPointF m_ptLast;
};
