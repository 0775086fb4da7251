#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

#include "shared/Rect.h"
#include "shared/widgets/Ring.h"

/// A ring above all windows that lies just outside a rectangle of the screen, so that a capture of
/// the rectangle never shows it. Rectangles are in device pixels. Esc hides the ring.
class CRegionWnd : public QWidget {
    Q_OBJECT

public:
    explicit CRegionWnd(RingStyle style);

    /// Puts the ring around `inner` and makes it resizable, unless it is there already. Does not show it.
    void ShowFrame(const Rect& inner);
    const Rect& Inner() const { return m_rcInner; }
    /// A ring that is not resizable has no handles, cannot be dragged and takes no keys.
    void SetResizable(bool resizable);
    /// The ring is not drawn across these windows, which are given in Qt's global coordinates.
    void GiveWayTo(const QRegion& windows);

    /// A window that is kept just inside the bottom right corner from now on. To drag the two
    /// together, the companion calls ShowFrame instead of moving itself.
    void SetCompanion(QWidget* companion);

signals:
    /// The user has moved or resized the ring.
    void Dragged(const Rect& inner);
    /// The user has closed the ring with a key.
    void Dismissed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Drag {
        Qt::Edges edges;
        Point start;
        Rect inner;
    };

    Ring Shape() const { return {m_style, size()}; }
    void UpdateWindowRegion();
    void PlaceCompanion();

    RingStyle m_style;
    Rect m_rcInner;
    bool m_bResizable = false;
    QRegion m_windowsInFront;
    QPointer<QWidget> m_pCompanion;
    std::optional<Drag> m_drag;
};
