#include "player/skin/SkinWindow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QWindow>

#include "player/skin/PlayTime.h"
#include "player/skin/SkinFrame.h"

namespace {

constexpr QSize kStartSize(912, 569);
constexpr QSize kMinimumSize(800, 400);
constexpr QMargins kFrame(4, kTitleStripHeight, 6, 60);
constexpr QMargins kSeekBarRoom(0, 0, 0, 11);
constexpr QRect kLogo(0, 0, 100, kTitleStripHeight);
constexpr int kSizingZone = 10;
// Ten points at 96 dpi. The skin's boxes have a fixed height, so the font has one too.
constexpr int kFontPixels = 13;

}  // namespace

CSkinWindow::CSkinWindow(const CSkin& skin) : QWidget(nullptr, Qt::FramelessWindowHint), m_skin(skin) {
    m_controls.InitControls(*this, skin, [this](Command command) { OnCommand(command); });
    m_controls.m_seekBar.Init(*this, std::bind_front(&CSkinWindow::SeekBarMoved, this));
    m_controls.m_seekBar.Show(false);
    m_controls.m_volumeBar.Init(*this, std::bind_front(&CSkinWindow::VolumeBarMoved, this));
    connect(new QShortcut(Qt::Key_Escape, this), &QShortcut::activated, this, &CSkinWindow::LeaveFullScreen);

    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setMinimumSize(kMinimumSize);
    QRect place(QPoint(), kStartSize);
    place.moveCenter(screen()->availableGeometry().center());
    setGeometry(place);
}

void CSkinWindow::PostCommand(Command command) {
    QMetaObject::invokeMethod(
        this, [this, command] { OnCommand(command); }, Qt::QueuedConnection);
}

void CSkinWindow::SetTitleText(const QString& title) {
    m_strTitle = title;
    update(0, 0, width(), kTitleStripHeight);
}

void CSkinWindow::SetStatusText(const QString& status) {
    if (std::exchange(m_strStatus, status) != status && !m_bFullScreen) update(StatusBoxRect(size()));
}

void CSkinWindow::ShowPlayPosition(const QString& duration, int seconds) {
    SetStatusText(FormatPlayTime(seconds) + '/' + duration);
}

void CSkinWindow::ShowStatusBox(bool visible) {
    m_bShowStatusBox = visible;
    update(StatusBoxRect(size()));
}

void CSkinWindow::SetSeekMode(bool on) {
    if (m_controls.m_seekBar.IsVisible() == on) return;
    m_controls.m_seekBar.Show(on);
    OnSize();
}

QRect CSkinWindow::GetContentRect() const {
    if (m_bFullScreen) return rect();
    return rect() - (m_controls.m_seekBar.IsVisible() ? kFrame + kSeekBarRoom : kFrame);
}

void CSkinWindow::OnFullScreen() {
    setWindowState(m_bFullScreen ? Qt::WindowNoState : Qt::WindowFullScreen);
}

void CSkinWindow::LeaveFullScreen() {
    if (m_bFullScreen) OnFullScreen();
}

void CSkinWindow::OnMaximize() {
    setWindowState(isMaximized() ? Qt::WindowNoState : Qt::WindowMaximized);
}

void CSkinWindow::resizeEvent(QResizeEvent* /*event*/) {
    OnSize();
}

void CSkinWindow::OnSize() {
    m_controls.Place(size());
    emit ContentRectChanged();
    update();
}

void CSkinWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) FollowWindowState();
    QWidget::changeEvent(event);
}

// The window manager has keys of its own for these states, so the window follows and never assumes.
void CSkinWindow::FollowWindowState() {
    m_controls.m_btnMaximize.SetChecked(isMaximized());
    if (m_bFullScreen == isFullScreen()) return;
    m_bFullScreen = isFullScreen();
    m_bPressedOnSkin = false;
    m_controls.ShowButtons(!m_bFullScreen);
    OnSize();
    if (!m_bFullScreen) emit FullScreenLeft();
}

void CSkinWindow::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    QFont labels("宋体");
    labels.setPixelSize(kFontPixels);
    painter.setFont(labels);
    if (m_bFullScreen) {
        PaintFullScreenBackdrop(painter, size());
        return;
    }
    PaintFrame(painter, m_skin, size());
    PaintContentBackdrop(painter, GetContentRect());
    DrawVersionText(painter, size(), m_strTitle);
    if (m_bShowStatusBox) DrawStatusBox(painter, size(), m_strStatus);
    m_controls.m_seekBar.Paint(painter);
    m_controls.m_volumeBar.Paint(painter);
}

void CSkinWindow::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->pos();
    if (event->button() != Qt::LeftButton || m_bFullScreen) return;
    m_bPressedOnSkin = true;
    if (PressBars(point)) return;
    if (point.y() < kTitleStripHeight && !kLogo.contains(point))
        windowHandle()->startSystemMove();
    else if (const Qt::Edges edges = SizingEdges(point))
        windowHandle()->startSystemResize(edges);
}

bool CSkinWindow::PressBars(QPoint point) {
    const auto press = [point](CSkinSlider& bar) {
        const SliderHit hit = bar.OnLButtonDown(point);
        if (hit == SliderHit::Thumb) bar.BeginDrag();
        return hit != SliderHit::Outside;
    };
    return (!m_bSeekBarLocked && press(m_controls.m_seekBar)) || press(m_controls.m_volumeBar);
}

void CSkinWindow::mouseMoveEvent(QMouseEvent* event) {
    m_controls.m_seekBar.OnMouseMove(event->pos());
    m_controls.m_volumeBar.OnMouseMove(event->pos());
    if (event->buttons() == Qt::NoButton) setCursor(CursorAt(event->pos()));
}

void CSkinWindow::mouseReleaseEvent(QMouseEvent* event) {
    // The double click that ends full screen may be released over a bar that has only just come back.
    if (event->button() != Qt::LeftButton || !std::exchange(m_bPressedOnSkin, false)) return;
    const QPoint point = event->pos();
    if (m_controls.m_seekBar.IsDragging()) {
        m_controls.m_seekBar.OnLButtonUp(point);
    } else if (m_controls.m_volumeBar.IsDragging()) {
        m_controls.m_volumeBar.OnLButtonUp(point);
    } else if (kLogo.contains(point)) {
        emit MenuRequested(mapToGlobal(point));
    } else {
        // A locked bar shows where the download is, and a click would move its knob away from the lesson.
        if (!m_bSeekBarLocked) m_controls.m_seekBar.OnLButtonUp(point);
        m_controls.m_volumeBar.OnLButtonUp(point);
    }
}

void CSkinWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!m_bFullScreen)
        mousePressEvent(event);
    else if (event->button() == Qt::LeftButton)
        LeaveFullScreen();
}

void CSkinWindow::contextMenuEvent(QContextMenuEvent* event) {
    emit MenuRequested(event->globalPos());
}

Qt::Edges CSkinWindow::SizingEdges(QPoint point) const {
    Qt::Edges edges;
    if (windowState() != Qt::WindowNoState || point.y() < kTitleStripHeight) return edges;
    edges.setFlag(Qt::RightEdge, point.x() > width() - kSizingZone);
    edges.setFlag(Qt::BottomEdge, point.y() > height() - kSizingZone);
    return edges;
}

Qt::CursorShape CSkinWindow::CursorAt(QPoint point) const {
    const Qt::Edges edges = SizingEdges(point);
    if (edges == Qt::RightEdge) return Qt::SizeHorCursor;
    if (edges == Qt::BottomEdge) return Qt::SizeVerCursor;
    if (edges) return Qt::SizeFDiagCursor;
    const bool onThumb = m_controls.m_seekBar.OnLButtonDown(point) == SliderHit::Thumb ||
                         m_controls.m_volumeBar.OnLButtonDown(point) == SliderHit::Thumb;
    return onThumb && !m_bFullScreen ? Qt::PointingHandCursor : Qt::ArrowCursor;
}
