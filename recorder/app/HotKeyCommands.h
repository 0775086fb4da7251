#pragma once

#include <QSocketNotifier>
#include <functional>

#include "recorder/app/RecorderCommand.h"

class CHotKeys;

/// Registers F8 to F11 and reports them as commands, from the keys themselves or from a second start of
/// the program that names one.
class CHotKeyCommands final : public QObject {
    Q_OBJECT

public:
    /// `replaced` tells whether another recorder has taken our place, when keys are meant for that one.
    CHotKeyCommands(CHotKeys& keys, std::function<bool()> replaced);

    /// A key by its number, 8 for F8; other keys do nothing.
    void OnHotKey(int functionKey);
    /// The keys that another program holds, by number.
    const std::vector<int>& Unavailable() const { return m_unavailable; }

signals:
    void Commanded(RecorderCommand command);

private:
    QSocketNotifier m_notifier;
    std::function<bool()> m_replaced;
    std::vector<int> m_unavailable;
};

/// The hot key that a program argument such as "F8" names, or 0.
int HotKeyNamed(const QString& argument);
