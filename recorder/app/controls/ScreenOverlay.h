#pragma once

#include <QPixmap>
#include <QWidget>

/// A window above all others that covers every monitor with a picture of what it hides. Unlike a
/// see-through window, it needs no compositor.
class CScreenOverlay : public QWidget {
public:
    /// Takes a new picture of the screen and shows it.
    void Cover();

protected:
    explicit CScreenOverlay(Qt::WindowFlags moreFlags = {});

    /// In the window's coordinates.
    QPixmap& Picture() { return m_picture; }

    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPixmap m_picture;
};
