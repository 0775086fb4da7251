#pragma once

#include <QImage>
#include <QRasterWindow>
#include <mutex>

/// Shows the newest picture, scaled to the window. It has a window of the display server to itself
/// because the main window, holding browsers, is composed through OpenGL as a whole at each change.
/// The mouse and drops pass through it to the widget underneath.
class CVideoWindow : public QRasterWindow {
    Q_OBJECT

public:
    CVideoWindow();

    /// From any thread. A picture that equals the one before costs a comparison and no more.
    void Present(QImage picture);

signals:
    /// Comes on the thread that presents.
    void PictureSizeChanged(QSize size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage Picture() const;

    mutable std::mutex m_lock;
    QImage m_picture;  ///< guarded by m_lock
};
