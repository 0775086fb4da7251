#pragma once

#include <QRasterWindow>
#include <mutex>
#include <optional>

#include "player/graph/AreaScaler.h"

/// Shows the newest picture, scaled to the window. It has a window of the display server to itself
/// because the main window, holding browsers, is composed through OpenGL as a whole at each change.
/// The mouse and drops pass through it to the widget underneath.
class CVideoWindow : public QRasterWindow {
    Q_OBJECT

public:
    CVideoWindow();

    /// From any thread. When the window's own thread is behind, it skips to the newest picture.
    void Present(QImage picture);

signals:
    void PictureSizeChanged(QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void ShowWaitingPicture();

    std::mutex m_lock;
    QImage m_waiting;  ///< guarded by m_lock
    QImage m_picture;
    std::optional<CAreaScaler> m_scaler;
};
