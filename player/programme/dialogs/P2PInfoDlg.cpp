/*
 * Shows the text that m_source gives, fetched anew on each tick of the timer, with buttons to copy
 * it and to close. Once the source gives nothing, the timer stops and the last text stays on view
 * until StartPolling is called again.
 */
#include "player/programme/dialogs/P2PInfoDlg.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

namespace {

constexpr std::chrono::seconds kPollPeriod{1};
constexpr int kMargin = 4;
constexpr QSize kSizeInCharacters(72, 20);

}  // namespace

CP2PInfoDlg::CP2PInfoDlg(QWidget* parent, InfoSource source)
    : QDialog(parent), m_source(std::move(source)), m_edit(new QPlainTextEdit) {
    setWindowTitle("P2P资源连接信息");
    m_edit->setReadOnly(true);
    auto* copy = new QPushButton("拷贝");
    auto* close = new QPushButton("关闭");
    connect(copy, &QPushButton::clicked, this, &CP2PInfoDlg::OnCopy);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Closing only hides the dialog, and the timer would go on asking the source.
    connect(this, &QDialog::finished, &m_timer, &QTimer::stop);
    connect(&m_timer, &QTimer::timeout, this, &CP2PInfoDlg::OnTimer);

    auto* heading = new QHBoxLayout;
    heading->addWidget(new QLabel("资源IP:"), 1);
    heading->addWidget(new QLabel("(收/发)码率"), 1);
    heading->addWidget(copy);
    heading->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(QMargins() + kMargin);
    layout->addLayout(heading);
    layout->addWidget(m_edit);
    resize(kSizeInCharacters.width() * fontMetrics().horizontalAdvance('0'),
           kSizeInCharacters.height() * fontMetrics().height());
}

void CP2PInfoDlg::StartPolling() {
    // Started before the first poll, so that OnTimer can stop it again when no session runs.
    m_timer.start(kPollPeriod);
    OnTimer();
}

void CP2PInfoDlg::OnTimer() {
    const std::optional<QString> info = m_source();
    if (!info) return m_timer.stop();
    // Setting the text scrolls back to the top, so the reader's place is kept and restored.
    const int scrolled = m_edit->verticalScrollBar()->value();
    m_edit->setPlainText(*info);
    m_edit->verticalScrollBar()->setValue(scrolled);
}

void CP2PInfoDlg::OnCopy() {
    // copy() takes only what is selected.
    m_edit->selectAll();
    m_edit->ensureCursorVisible();
    m_edit->copy();
}
