/*
 * Builds a dialog of one label, one line edit and two buttons, which derived classes adapt through
 * the protected members. DoModal runs it and turns the outcome into an optional text.
 */
#include "player/programme/dialogs/EntryDlg.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kEditWidthInCharacters = 44;

}  // namespace

CEntryDlg::CEntryDlg(QWidget* parent, const QString& caption, const QString& label, int maxLength)
    : QDialog(parent), m_edit(new QLineEdit) {
    setWindowTitle(caption);
    m_edit->setMaxLength(maxLength);
    // Measured by the digit 0: at 8 pixels each, 44 characters make 352.
    m_edit->setMinimumWidth(kEditWidthInCharacters * fontMetrics().horizontalAdvance('0'));

    auto* buttons = new QDialogButtonBox;
    m_btnOk = buttons->addButton("确定", QDialogButtonBox::AcceptRole);
    buttons->addButton("取消", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(new QLabel(label));
    // The layout gives the edit its parent, this dialog, which then deletes it.
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
}

std::optional<QString> CEntryDlg::DoModal() {
    // Typing then replaces a text that was filled in beforehand.
    m_edit->selectAll();
    if (exec() != Accepted || m_edit->text().isEmpty()) return std::nullopt;
    return m_edit->text();
}
