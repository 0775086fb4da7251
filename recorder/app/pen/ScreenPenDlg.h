#pragma once

#include <QFrame>
#include <QTimer>

#include "recorder/app/pen/PenCanvas.h"

class QToolButton;

/// The screen pen's strip at the top of the screen. In drawing mode a canvas covers the screen
/// below it; in pointing mode the other windows work as usual. It comes up in the mode in which it
/// was closed, the first time in drawing mode.
class CScreenPenDlg : public QFrame {
public:
    CScreenPenDlg();

    void OnTogglePen();
    /// Goes to pointing mode if the canvas is up, so that other windows can be seen.
    void StopDrawing();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* canvas, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void UpdateCanvas();

    bool m_bPenMode = true;
    CPenCanvas m_canvas;
    QTimer m_repaintDelay;
    QToolButton* m_penButton = nullptr;
    QPoint m_grip;
};
