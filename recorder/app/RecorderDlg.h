#pragma once

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "platform/Desktop.h"
#include "recorder/app/HotKeyCommands.h"
#include "recorder/app/Makers.h"
#include "recorder/app/OutputName.h"
#include "recorder/app/RecorderPanel.h"
#include "recorder/app/RecorderSettings.h"
#include "recorder/app/TrayIcon.h"
#include "recorder/app/pen/ScreenPenDlg.h"
#include "recorder/app/region/RegionSelection.h"
#include "recorder/engine/RecordingSession.h"

/// The machine, as the recorder's windows need it. All of it outlives the main dialog.
struct RecorderHost {
    RecordingDevices devices;
    CHotKeys& hotKeys;
    CWindowFinder& windows;
    CDesktop& desktop;
    CProfile& profile;
    /// Only where the window finder cannot see the desktop's windows.
    DesktopWindowChooser windowChooser = {};
    /// Whether another recorder has taken our place; any thread.
    std::function<bool()> replaced;
};

/// Orvex's main window and its commands.
class CRecorderDlg final : public QDialog {
    Q_OBJECT

public:
    explicit CRecorderDlg(const RecorderHost& host);

    void OnCommand(RecorderCommand command);
    /// Restores and raises the dialog, or the box that it is showing.
    void BringForward();
    /// As if the function key of that number had been pressed, for when a second start names it.
    void OnHotKey(int functionKey) { m_hotKeys.OnHotKey(functionKey); }
    /// Says once, after the dialog has come, which hot keys another program holds.
    void TellUnavailableHotKeys();
    /// Ends a running recording without a word, for when there is no screen left to say it on.
    void CloseRecording() { m_session.Stop(); }

private:
    void ConnectCommands();

    void OnStart();
    void OnPause();
    void OnStop();
    void OnExit();
    void OnChooseOutput();
    void OnSelChangeFormat(int index);
    void OnPlay();
    void OnSettings();
    void OnScreenPen();
    void OnShowHide();
    void OnAbout();
    void OnWaveInData();

    bool StartRecording();
    void ShowState();
    void ShowElapsedTime();
    void PlayRecording();
    void CreateInfoBar();
    void HideForRecording();

    /// Esc does not close the recorder.
    void reject() override {}
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    RecorderHost m_host;
    RecorderSettings m_settings;
    Makers m_makers;
    COutputName m_outputName;
    CRegionSelection m_region;
    CRecordingSession m_session;

    CRecorderPanel* m_panel;
    CHotKeyCommands m_hotKeys;
    CTrayIcon m_trayIcon;
    CScreenPenDlg m_dlgPen;
    QPointer<QWidget> m_dlgInfoBar;
    QTimer m_elapsedTimer;
    QPointer<QDialog> m_offerToPlay;
};
