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

CHotKeyCommands::CHotKeyCommands(CHotKeys& keys) : m_notifier(keys.Descriptor(), QSocketNotifier::Read) {
    for (const auto& [key, command] : kHotKeys) keys.RegisterHotKey(key);
    connect(&m_notifier, &QSocketNotifier::activated, this, [this, &keys] {
        for (const int key : keys.TakePressed()) OnHotKey(key);
    });
}

void CHotKeyCommands::OnHotKey(int functionKey) {
    for (const auto& [key, command] : kHotKeys)
        if (key == functionKey) emit Commanded(command);
}
