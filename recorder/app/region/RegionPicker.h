#pragma once

#include <QWidget>
#include <optional>

#include "recorder/app/region/PickOutline.h"

class CWindowFinder;

enum class PickMode { Window, Region };

/// Holds the mouse and the keyboard while the user points at a window or drags a rectangle.
/// Rectangles are in device pixels and lie on the screen.
class CRegionPicker : public QWidget {
    Q_OBJECT

public:
    explicit CRegionPicker(CWindowFinder& windows);

    void BeginPick(PickMode mode);

signals:
    void CandidateChanged(const Rect& rect);
    void Picked(const Rect& rect, PickMode mode);
    /// By Esc.
    void Cancelled();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Follow(const QMouseEvent& event);
    void EndPick();

    CWindowFinder& m_windows;
    CPickOutline m_outline;
    PickMode m_nPickMode = PickMode::Window;
    /// Where the button went down; nothing before it has.
    std::optional<Point> m_start;
    Rect m_candidate;
};
