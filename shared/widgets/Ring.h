#pragma once

#include <QRegion>
#include <array>

enum class RingStyle {
    /// Solid. Its handles resize it and the rest moves it.
    Recorder,
    /// Dashed. Every part of it resizes it.
    Player,
};

/// The shape of a region window of a given size, in the window's coordinates.
struct Ring {
    static constexpr int kThickness = 6;

    RingStyle style = RingStyle::Recorder;
    QSize size;

    QRegion Outline() const;
    std::array<QRect, 8> Handles() const;
    /// The edges that a drag from this point moves: all four move the whole ring.
    Qt::Edges HitTest(QPoint point) const;
};

constexpr Qt::Edges kAllEdges = Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge;
