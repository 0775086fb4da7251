#pragma once

#include "player/skin/Command.h"
#include "player/skin/SkinButton.h"
#include "player/skin/SkinSlider.h"

/// The main window's ten buttons and two bars: their pictures, tips and places.
struct SkinControls {
    void InitControls(QWidget& owner, const CSkin& skin, const std::function<void(Command)>& onCommand);
    void Place(QSize window);
    void ShowButtons(bool visible);

    CSkinButton m_btnOpen;
    CSkinButton m_btnSettings;
    CSkinButton m_btnStop;
    CSkinButton m_btnPlay;  ///< checked while playing
    CSkinButton m_btnFull;
    CSkinButton m_btnMute;  ///< checked while muted
    CSkinButton m_btnMenu;
    CSkinButton m_btnClose;
    CSkinButton m_btnMaximize;  ///< checked while maximised
    CSkinButton m_btnMinimize;
    CSkinSlider m_seekBar;
    CSkinSlider m_volumeBar;
};
