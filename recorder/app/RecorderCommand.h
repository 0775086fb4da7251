#pragma once

/// What buttons, the tray menu and the hot keys ask of the main dialog.
enum class RecorderCommand {
    Start = 1000,
    Pause = 1001,
    Stop = 1002,
    ChooseOutput = 1003,
    About = 1004,
    Settings = 1008,
    ScreenPen = 1010,
    Play = 1035,
    Exit = 32771,
    ShowHide = 32774,
};
