#pragma once

#include "player/graph/VolumeMixer.h"
#include "player/skin/SkinWindow.h"
#include "player/window/History.h"
#include "player/window/LocalPlayback.h"
#include "player/window/NowPlaying.h"
#include "player/window/P2PSettingsDlg.h"
#include "player/window/PlayerViews.h"
#include "player/window/ProgrammeWindow.h"

class CPlayerApp;

/// The main window. It owns one object for each job and passes commands on to them.
class CPlayerDlg : public CSkinWindow {
public:
    explicit CPlayerDlg(CPlayerApp& app);

    /// Before the window is shown: a browser that starts later has Qt make the window anew, which flickers.
    void OnInitDialog();

protected:
    void OnCommand(Command command) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ConnectWindow();
    void ConnectPages();
    void ApplySettings();

    void OnStop() { m_programme.OnStop(); }
    void OnOpenFile();
    void OnPlayPause();
    void OnFullButton();
    void OnMenuButton();
    void OnMinimize() { showMinimized(); }
    void OnVolumeBar(SliderAction action, int value);
    /// True when the user confirmed the dialog.
    bool OnSlowButton();
    void OnSettings();
    void OnAbout();
    void ShowPlayerMenu(QPoint onScreen);
    void OpenHistoryEntry(const QString& entry);
    void OpenInPlaceOfCurrent(const QString& path);
    void OnTakeOver();

    // The command line is read as the pages become able to act on it.
    void OpenArgumentAsFile();
    void OpenArgumentAsWord();

    CPlayerApp& m_app;
    NowPlaying m_now;
    CHistory m_history;
    CVolumeMixer m_mixer;
    CP2PSettingsDlg m_dlgSettings;
    CPlayerPages m_pages;
    CPlayerViews m_views;
    CLocalPlayback m_playback;
    CProgrammeWindow m_programme;
};
