#include "player/screenshot/CaptureBarDlg.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>

#include "shared/widgets/DevicePixels.h"
#include "shared/widgets/RegionWnd.h"

namespace {

constexpr QSize kIconSize(24, 24);
constexpr int kMargin = 4;

QIcon Icon(const QString& name) {
    return QIcon(":/screenshot/" + name + ".svg");
}

QPushButton* NewButton(const QString& text, const QString& icon) {
    auto* button = new QPushButton(Icon(icon), {});
    button->setIconSize(kIconSize);
    button->setToolTip(text);
    button->setAccessibleName(text);
    button->setCursor(Qt::ArrowCursor);
    return button;
}

}  // namespace

CCaptureBarDlg::CCaptureBarDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    auto* border = new QFrame;
    border->setFrameShape(QFrame::Box);
    m_row = new QHBoxLayout(border);
    m_row->setContentsMargins(QMargins() + kMargin);
    QPushButton* cancel = NewButton("取消", "cancel");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_row->addWidget(cancel);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(border);
    setCursor(Qt::SizeAllCursor);
}

void CCaptureBarDlg::Accompany(CRegionWnd& frame) {
    QPushButton* capture = NewButton("截图", "capture");
    connect(capture, &QPushButton::clicked, this, &QDialog::accept);
    auto* grip = new QLabel;
    grip->setPixmap(Icon("move").pixmap(kIconSize));
    m_row->insertWidget(0, capture);
    m_row->insertWidget(1, grip);
    capture->setDefault(true);
    capture->setFocus();

    setWindowTitle("截图");
    // Like the frame, so that the two stay together at the edge of the screen.
    setWindowFlags(frame.windowFlags());
    adjustSize();
    m_pFrame = &frame;
    frame.SetCompanion(this);
    show();
    activateWindow();
}

bool CCaptureBarDlg::Upload(const QString& host, std::uint16_t port, const QString& path) {
    setWindowTitle("上传文件");
    auto* progress = new QProgressBar;
    progress->setValue(0);
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(windowTitle()));
    column->addWidget(progress);
    m_row->insertLayout(0, column);

    connect(&m_socket, &CTransferSocket::Progressed, progress, &QProgressBar::setValue);
    connect(&m_socket, &CTransferSocket::Notified, this, &CCaptureBarDlg::OnTransferState);
    if (m_socket.Start(host.toStdString() + ':' + std::to_string(port), path.toStdString()))
        return exec() == Accepted;
    OnTransferState(TransferState::NotConnected);
    return false;
}

void CCaptureBarDlg::OnTransferState(TransferState state) {
    switch (state) {
    case TransferState::NotConnected:
        return Fail("连接服务器失败,请稍后再试!");
    case TransferState::Connected:
        return;
    case TransferState::ClosedByServer:
        if (m_socket.State() != TransferState::NotConnected) Fail("连接服务器中断,请稍后再试!");
        return;
    case TransferState::Complete:
        m_socket.Close();
        return accept();
    case TransferState::Failed:
        return Fail("接收失败,请稍后再试!");
    }
}

void CCaptureBarDlg::Fail(const QString& message) {
    m_socket.Close();
    QMessageBox::warning(this, QApplication::applicationName(), message);
    reject();
}

void CCaptureBarDlg::mousePressEvent(QMouseEvent* event) {
    activateWindow();
    m_lastPointer = event->globalPosition();
}

void CCaptureBarDlg::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) MoveTo(event->globalPosition());
}

void CCaptureBarDlg::MoveTo(QPointF pointer) {
    const QPointF last = std::exchange(m_lastPointer, pointer);
    if (!m_pFrame) return move(pos() + pointer.toPoint() - last.toPoint());
    const Point from = ToDevicePixels(last);
    const Point to = ToDevicePixels(pointer);
    m_pFrame->ShowFrame(m_pFrame->Inner().Moved(to.x - from.x, to.y - from.y));
}
