/*
 * Fetches a page after a delay, cuts out its body and shows that as a strip of text until a timer
 * or Esc removes it. The constructor only schedules the fetch; OnTransfer does the rest once the
 * socket reports completion. The widget ends itself through deleteLater, as it does so from inside
 * its own handlers.
 */
#include "recorder/app/info/InfoBarDlg.h"

#include <QKeyEvent>

#include "shared/CodePage.h"
#include "shared/Text.h"

namespace {

constexpr int kMargin = 4;
// Taller than what is seen of it, so that a last line that only just overhangs is still drawn.
constexpr int kTextHeight = 90;

}  // namespace

CInfoBarDlg::CInfoBarDlg(std::string address, CDesktop& desktop, const Delays& delays, QWidget* parent)
    : QWidget(parent), m_text(desktop, this) {
    hide();
    setFixedHeight(kVisibleHeight);
    setFocusPolicy(Qt::ClickFocus);
    m_text.SetMargins(kMargin, kMargin);
    m_text.EnableToolTips(true);
    m_text.SetBkColorName(u"SteelBlue");

    // Not a single shot: while the pointer is over the strip or the window is minimized, the
    // question is put again after each interval.
    m_closeTimer.setInterval(delays.onShow);
    connect(&m_closeTimer, &QTimer::timeout, this, &CInfoBarDlg::CloseUnlessInUse);
    connect(&m_socket, &CTransferSocket::Notified, this, &CInfoBarDlg::OnTransfer);
    // With this widget as its context, the call is dropped if the widget goes before the delay is
    // over.
    QTimer::singleShot(delays.beforeFetching, this, [this, address = std::move(address)] {
        if (!m_socket.Start(address)) deleteLater();
    });
}

void CInfoBarDlg::resizeEvent(QResizeEvent*) {
    m_text.resize(width(), kTextHeight);
}

void CInfoBarDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        deleteLater();
    else
        QWidget::keyPressEvent(event);
}

void CInfoBarDlg::OnTransfer(TransferState state) {
    if (state != TransferState::Complete) return;
    const std::optional<QString> body = PageBody(m_socket.Body());
    if (!body) return;
    m_text.SetHtml(*body);
    show();
    m_closeTimer.start();
}

void CInfoBarDlg::CloseUnlessInUse() {
    if (!window()->isMinimized() && !rect().contains(mapFromGlobal(QCursor::pos()))) deleteLater();
}

std::optional<QString> PageBody(std::string_view page) {
    page = page.substr(0, page.find('\0'));
    page = page.substr(0, page.find("</BODY>"));
    // Without an opening tag the inner find gives npos, and a search from there gives npos too, so
    // one test covers both a missing tag and an unclosed one.
    const std::size_t tagEnd = page.find('>', page.find("<BODY "));
    if (tagEnd == std::string_view::npos) return std::nullopt;

    const std::string body(Trim(page.substr(tagEnd + 1)));
    // Plain ASCII passes as UTF-8, so the code page matters only for bytes that are not valid
    // UTF-8.
    return QString::fromStdString(QByteArrayView(body).isValidUtf8() ? body : FromCodePage936(body));
}
