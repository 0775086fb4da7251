/*
 * Turns function keys into recorder commands: one table drives registration, the parsing of a
 * program argument and OnHotKey, where real presses and a second start's key meet.
 */
#include "recorder/app/HotKeyCommands.h"

#include "platform/HotKeys.h"

namespace {

/// By the number of their function key.
enum HotKey { IDHK_START = 8, IDHK_PAUSE = 9, IDHK_STOP = 10, IDHK_PEN = 11 };

constexpr std::pair<HotKey, RecorderCommand> kHotKeys[] = {
    {IDHK_START, RecorderCommand::Start},
    {IDHK_PAUSE, RecorderCommand::Pause},
    {IDHK_STOP, RecorderCommand::Stop},
    {IDHK_PEN, RecorderCommand::ScreenPen},
};

}  // namespace

CHotKeyCommands::CHotKeyCommands(CHotKeys& keys, std::function<bool()> replaced)
    : m_notifier(keys.Descriptor(), QSocketNotifier::Read), m_replaced(std::move(replaced)) {
    // A refused key is only noted, so the others still get registered.
    for (const auto& [key, command] : kHotKeys)
        if (!keys.RegisterHotKey(key)) m_unavailable.push_back(key);
    // The lambda holds keys by reference, so the key source must outlive this object.
    connect(&m_notifier, &QSocketNotifier::activated, this, [this, &keys] {
        for (const int key : keys.TakePressed()) OnHotKey(key);
    });
}

void CHotKeyCommands::OnHotKey(int functionKey) {
    // Pressed while we stood still, and taken by the recorder that took our place.
    if (m_replaced && m_replaced()) return;
    for (const auto& [key, command] : kHotKeys)
        if (key == functionKey) emit Commanded(command);
}

int HotKeyNamed(const QString& argument) {
    // "f8" and "F8" both give 8, while "F12" or a bare "8" matches no row and gives 0.
    for (const auto& [key, command] : kHotKeys)
        if (argument.compare(QString("F%1").arg(static_cast<int>(key)), Qt::CaseInsensitive) == 0) return key;
    return 0;
}
