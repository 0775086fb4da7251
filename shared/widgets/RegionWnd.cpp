#include "shared/widgets/RegionWnd.h"

#include <QMouseEvent>
#include <QPainter>

#include "shared/widgets/DevicePixels.h"
#include "shared/widgets/UnmanagedWindow.h"

namespace {

constexpr int kSmallestWindow = 64;
constexpr int kCompanionInset = 8;

/// The recorder's settings take no region narrower than 64 pixels, so its ring allows none; the
/// player's only keeps its window from vanishing.
int SmallestInner(RingStyle style) {
    return style == RingStyle::Recorder ? kSmallestWindow : kSmallestWindow - 2 * Ring::kThickness;
}

Qt::CursorShape CursorFor(Qt::Edges edges) {
    if (edges == kAllEdges) return Qt::SizeAllCursor;
    const bool sideways = edges.testAnyFlags(Qt::LeftEdge | Qt::RightEdge);
    const bool upright = edges.testAnyFlags(Qt::TopEdge | Qt::BottomEdge);
    if (sideways && upright)
        return edges.testFlag(Qt::LeftEdge) == edges.testFlag(Qt::TopEdge) ? Qt::SizeFDiagCursor
                                                                           : Qt::SizeBDiagCursor;
    if (sideways) return Qt::SizeHorCursor;
    return upright ? Qt::SizeVerCursor : Qt::ArrowCursor;
}

/// The mouse cannot leave the screen, but a ring that lies around a region at the screen's edge has to.
/// So on the outermost pixels the mouse counts as being a ring's thickness further out, which lets any
/// part of the ring, a handle too, take its edge all the way.
int PastTheEdge(int at, int first, int end) {
    if (at <= first) return at - Ring::kThickness;
    return at >= end - 1 ? at + Ring::kThickness : at;
}

Point PastTheEdges(Point at) {
    const Rect screen = DeviceScreenBounds();
    return {PastTheEdge(at.x, screen.left, screen.right), PastTheEdge(at.y, screen.top, screen.bottom)};
}

/// Moves the dragged edges of `rect` by the mouse's way, as far as the screen and the smallest size allow,
/// so that what lies inside the ring is always a region that can be recorded.
Rect MoveEdges(Rect rect, Qt::Edges edges, int dx, int dy, int smallest) {
    const Rect screen = DeviceScreenBounds();
    if (edges == kAllEdges) {
        dx = std::max(std::min(dx, screen.right - rect.right), screen.left - rect.left);
        dy = std::max(std::min(dy, screen.bottom - rect.bottom), screen.top - rect.top);
        return rect.Moved(dx, dy);
    }
    // The smallest size comes first, should the screen be smaller still.
    if (edges & Qt::LeftEdge)
        rect.left = std::min(std::max(rect.left + dx, screen.left), rect.right - smallest);
    if (edges & Qt::TopEdge) rect.top = std::min(std::max(rect.top + dy, screen.top), rect.bottom - smallest);
    if (edges & Qt::RightEdge)
        rect.right = std::max(std::min(rect.right + dx, screen.right), rect.left + smallest);
    if (edges & Qt::BottomEdge)
        rect.bottom = std::max(std::min(rect.bottom + dy, screen.bottom), rect.top + smallest);
    return rect;
}

}  // namespace

// A window manager would push a ring that reaches beyond the screen back onto it.
CRegionWnd::CRegionWnd(RingStyle style) : QWidget(nullptr, kUnmanagedWindow), m_style(style) {
    setMouseTracking(true);
}

void CRegionWnd::ShowFrame(const Rect& inner) {
    if (inner == m_rcInner) return;
    m_rcInner = inner;
    setGeometry(CoveringRect(inner) + (QMargins() + Ring::kThickness));
    SetResizable(true);
    PlaceCompanion();
}

void CRegionWnd::SetResizable(bool resizable) {
    m_bResizable = resizable;
    if (!resizable) {
        m_drag.reset();
        unsetCursor();
    }
    UpdateWindowRegion();
    update();
}

void CRegionWnd::GiveWayTo(const QRegion& windows) {
    if (windows == m_windowsInFront) return;
    m_windowsInFront = windows;
    UpdateWindowRegion();
}

void CRegionWnd::SetCompanion(QWidget* companion) {
    m_pCompanion = companion;
    PlaceCompanion();
}

void CRegionWnd::UpdateWindowRegion() {
    QRegion region = Shape().Outline();
    if (m_bResizable)
        for (const QRect& handle : Shape().Handles()) region += handle;
    region -= m_windowsInFront.translated(-geometry().topLeft());
    // An empty mask would show the whole window, so a ring that lies wholly behind others keeps a
    // pixel beyond its own corner, where nothing of it shows.
    setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
}

void CRegionWnd::PlaceCompanion() {
    if (!m_pCompanion) return;
    QRect place = m_pCompanion->frameGeometry();
    place.moveBottomRight(geometry().bottomRight() - QPoint(kCompanionInset, kCompanionInset));
    m_pCompanion->move(place.topLeft());
}

void CRegionWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::green);
    if (!m_bResizable) return;
    for (const QRect& handle : Shape().Handles()) {
        painter.fillRect(handle, Qt::red);
        painter.fillRect(handle.adjusted(1, 1, -1, -1), Qt::white);
    }
}

void CRegionWnd::mousePressEvent(QMouseEvent* event) {
    if (!m_bResizable) return;
    // For Esc.
    activateWindow();
    if (event->button() == Qt::LeftButton)
        m_drag = {Shape().HitTest(event->pos()), PastTheEdges(ToDevicePixels(event->globalPosition())),
                  m_rcInner};
}

void CRegionWnd::mouseMoveEvent(QMouseEvent* event) {
    if (m_drag) {
        const Point at = PastTheEdges(ToDevicePixels(event->globalPosition()));
        ShowFrame(MoveEdges(m_drag->inner, m_drag->edges, at.x - m_drag->start.x, at.y - m_drag->start.y,
                            SmallestInner(m_style)));
        emit Dragged(m_rcInner);
    } else if (m_bResizable) {
        setCursor(CursorFor(Shape().HitTest(event->pos())));
    }
}

void CRegionWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) m_drag.reset();
}

void CRegionWnd::keyPressEvent(QKeyEvent* event) {
    const bool isEnter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool closes = event->key() == Qt::Key_Escape || (isEnter && m_style == RingStyle::Player);
    if (!closes || !m_bResizable) return;
    close();
    emit Dismissed();
}
