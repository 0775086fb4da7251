#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <functional>

/// A window above all others that covers every monitor with a picture of what it hides. Unlike a
/// see-through window, it needs no compositor.
class CScreenOverlay : public QWidget {
public:
    /// Takes a new picture of the screen and shows it.
    void Cover();

    /// Where the X server shows only black, as under Wayland, the program says once, before any overlay
    /// is covered, where pictures of the screen come from. They are stretched over every monitor.
    using StillSource = std::function<QImage()>;
    static void TakeStillsFrom(StillSource source);

protected:
    explicit CScreenOverlay(Qt::WindowFlags moreFlags = {});

    /// In the window's coordinates.
    QPixmap& Picture() { return m_picture; }

    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPixmap m_picture;
};
