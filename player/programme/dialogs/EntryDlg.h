#pragma once

#include <QDialog>
#include <optional>

class QLineEdit;
class QPushButton;

/// A dialog that asks for one line of text.
class CEntryDlg : public QDialog {
public:
    /// Nothing when the user cancels or leaves the line empty.
    std::optional<QString> DoModal();

protected:
    CEntryDlg(QWidget* parent, const QString& caption, const QString& label, int maxLength);

    QLineEdit* m_edit;
    QPushButton* m_btnOk;
};
