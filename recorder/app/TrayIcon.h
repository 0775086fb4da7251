#pragma once

#include <QMenu>
#include <QSystemTrayIcon>

#include "recorder/app/RecorderCommand.h"

enum class Icon;
enum class RecordingState;

/// The recorder's icon in the notification area, with its menu. It appears whenever the desktop has
/// such an area, also one that starts later or starts again.
class CTrayIcon final : public QSystemTrayIcon {
    Q_OBJECT

public:
    CTrayIcon();

    void ShowState(RecordingState state);

signals:
    void Commanded(RecorderCommand command);
    void DoubleClicked();

private:
    void SetTrayIcon(Icon icon);
    void OnTrayNotify(ActivationReason reason);
    QAction* AddItem(RecorderCommand command, const QString& text, const QIcon& icon = {});

    QMenu m_menu;
    QAction* m_start;
    QAction* m_pause;
    QAction* m_stop;
};
