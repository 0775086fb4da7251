#include "recorder/app/HotKeyCommands.h"

#include "platform/HotKeys.h"

namespace {

constexpr std::pair<int, RecorderCommand> kHotKeys[] = {
    {8, RecorderCommand::Start},
    {9, RecorderCommand::Pause},
    {10, RecorderCommand::Stop},
    {11, RecorderCommand::ScreenPen},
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
