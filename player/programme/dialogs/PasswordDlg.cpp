/*
 * Makes the entry dialog a password prompt that hides what is typed.
 */
#include "player/programme/dialogs/PasswordDlg.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kLongestPassword = 32;

}  // namespace

CPasswordDlg::CPasswordDlg(QWidget* parent, const QString& caption)
    : CEntryDlg(parent, caption, "请输入直播收看密码：", kLongestPassword) {
    m_edit->setEchoMode(QLineEdit::Password);
    // The edit starts out empty, and textChanged does not fire until something is typed.
    m_btnOk->setEnabled(false);
    connect(m_edit, &QLineEdit::textChanged, this,
            [this](const QString& password) { m_btnOk->setEnabled(!password.isEmpty()); });
}
