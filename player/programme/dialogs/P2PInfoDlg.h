#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>
#include <optional>

class QPlainTextEdit;

/// Shows the session's statistics, anew every second. It is modeless.
class CP2PInfoDlg : public QDialog {
public:
    /// Gives nothing while no session runs.
    using InfoSource = std::function<std::optional<QString>()>;

    CP2PInfoDlg(QWidget* parent, InfoSource source);

    /// Polling ends with the session, or when the dialog is closed.
    void StartPolling();

private:
    void OnTimer();
    void OnCopy();

    InfoSource m_source;
    QPlainTextEdit* m_edit;
    QTimer m_timer;
};
