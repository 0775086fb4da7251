#pragma once

#include <QSocketNotifier>

#include "recorder/app/RecorderCommand.h"

class CHotKeys;

/// Registers F8 to F11 and reports them as commands.
class CHotKeyCommands final : public QObject {
    Q_OBJECT

public:
    explicit CHotKeyCommands(CHotKeys& keys);

signals:
    void Commanded(RecorderCommand command);

private:
    void OnHotKey(int functionKey);

    QSocketNotifier m_notifier;
};
