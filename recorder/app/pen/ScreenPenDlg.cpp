/*
 * Runs a small strip of buttons and the drawing canvas that belongs to it. Showing the strip,
 * after a short delay, and toggling the pen both lead to UpdateCanvas, which brings the button,
 * the cursor and the canvas into line with m_bPenMode and the strip's visibility. Hiding the strip
 * takes the canvas down but leaves the mode alone, so the next showing resumes it.
 */
#include "recorder/app/pen/ScreenPenDlg.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOption>
#include <QToolButton>

#include "recorder/res/Icons.h"
#include "shared/widgets/UnmanagedWindow.h"

namespace {

using namespace std::chrono_literals;

// Lets the windows that the main dialog covered repaint before their picture is taken.
constexpr auto kRepaintDelay = 100ms;
// Serves both as the layout's left margin and as the width of the painted handle, so the buttons
// do not cover the handle.
constexpr int kGripWidth = 20;
constexpr int kMargin = 2;
constexpr QSize kIconSize(18, 18);

QToolButton* AddButton(QBoxLayout& row, Icon icon, const QString& tip) {
    auto* button = new QToolButton;
    button->setIcon(LoadIcon(icon));
    button->setIconSize(kIconSize);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    row.addWidget(button);
    return button;
}

}  // namespace

CScreenPenDlg::CScreenPenDlg() : QFrame(nullptr, kUnmanagedWindow) {
    setWindowTitle("屏幕画笔");
    setFrameShape(QFrame::StyledPanel);
    setAttribute(Qt::WA_AlwaysShowToolTips);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kGripWidth, kMargin, kMargin, kMargin);
    row->setSpacing(kMargin);
    m_penButton = AddButton(*row, Icon::Pen, "画笔(F11)");
    m_penButton->setCheckable(true);
    // Listens to clicked, which setChecked does not emit, so UpdateCanvas can set the button
    // without toggling the mode again.
    connect(m_penButton, &QToolButton::clicked, this, &CScreenPenDlg::OnTogglePen);
    connect(AddButton(*row, Icon::Close, "关闭"), &QToolButton::clicked, this, &QWidget::hide);

    m_canvas.installEventFilter(this);
    m_repaintDelay.setSingleShot(true);
    connect(&m_repaintDelay, &QTimer::timeout, this, &CScreenPenDlg::UpdateCanvas);
    const QRect monitor = screen()->geometry();
    // The strip's left edge, not its middle, goes to the centre: on a monitor 1920 wide that
    // starts at 0, x is 960.
    move(monitor.x() + monitor.width() / 2, monitor.y());
}

void CScreenPenDlg::OnTogglePen() {
    m_bPenMode = !m_bPenMode;
    UpdateCanvas();
}

void CScreenPenDlg::StopDrawing() {
    // Does nothing while the strip is hidden, as toggling would then change the mode in which it
    // next comes up.
    if (m_bPenMode && isVisible()) OnTogglePen();
}

void CScreenPenDlg::UpdateCanvas() {
    m_penButton->setChecked(m_bPenMode);
    setCursor(m_bPenMode ? Qt::ArrowCursor : Qt::SizeAllCursor);
    // The delay may run out after the strip has been hidden again, so visibility is checked here
    // and not only when the timer starts.
    if (!m_bPenMode || !isVisible()) return m_canvas.hide();
    if (!m_canvas.isVisible()) m_canvas.Cover();
    // The canvas covers the whole screen, so the strip has to come back above it for its buttons
    // to be reached.
    raise();
    activateWindow();
}

bool CScreenPenDlg::event(QEvent* event) {
    // A message box would wait for its answer behind the canvas.
    if (event->type() == QEvent::WindowBlocked) StopDrawing();
    return QFrame::event(event);
}

bool CScreenPenDlg::eventFilter(QObject*, QEvent* event) {
    // No window manager gives us the keyboard back when another window has taken it, and Esc needs it.
    if (event->type() == QEvent::MouseButtonPress) activateWindow();
    // The press still has to reach the canvas, where it starts a line.
    return false;
}

void CScreenPenDlg::showEvent(QShowEvent*) {
    m_repaintDelay.start(kRepaintDelay);
}

void CScreenPenDlg::hideEvent(QHideEvent*) {
    m_canvas.hide();
}

void CScreenPenDlg::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QStyleOption grip;
    grip.initFrom(this);
    grip.rect.setWidth(kGripWidth);
    grip.state |= QStyle::State_Horizontal;
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &grip, &painter, this);
}

void CScreenPenDlg::mousePressEvent(QMouseEvent* event) {
    activateWindow();
    m_grip = event->pos();
}

void CScreenPenDlg::mouseMoveEvent(QMouseEvent* event) {
    // The grip is the pressed point within the strip. Pressed at (5,8) and dragged to (300,40),
    // the strip moves to (295,32). In drawing mode it stays put.
    if (!m_bPenMode && event->buttons() == Qt::LeftButton) move(event->globalPosition().toPoint() - m_grip);
}

void CScreenPenDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) hide();
}
