#pragma once

/// What the main window's buttons and menu ask for.
enum class Command {
    Close = 2,
    Maximize = 3,
    OpenFile = 1003,
    Stop = 1004,
    Mute = 1005,
    MenuButton = 1006,
    Settings = 1026,
    SlowButton = 1037,
    FullButton = 1038,
    PlayPause = 1053,
    FullScreen = 32774,
    P2PInfo = 32778,
    EnterProgramAddress = 32782,
    VideoProperties = 32785,
    InstallDecoder = 32787,
    RegisterProtocol = 32789,
    About = 57664,
    Minimize = 57665,
};
