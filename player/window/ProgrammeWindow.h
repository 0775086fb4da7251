#pragma once

#include "platform/posix/SystemClock.h"
#include "player/programme/ProgrammeControl.h"
#include "player/programme/ProgrammeView.h"
#include "player/programme/dialogs/P2PInfoDlg.h"
#include "player/programme/playback/StreamOffer.h"
#include "player/screenshot/Screenshots.h"

class CHistory;
class CLocalPlayback;
class CPlayerApp;
class CPlayerPages;
class CPlayerViews;
class CSkinWindow;
struct NowPlaying;

/// The main window's side of P2P programmes: their commands and dialogs, and how they show.
class CProgrammeWindow final : public QObject, private CProgrammeView {
public:
    /// The parts of the main window that programmes share with local files.
    struct Parts {
        CSkinWindow& window;
        CPlayerPages& pages;
        CPlayerViews& views;
        CLocalPlayback& playback;
        CHistory& history;
        NowPlaying& now;
    };

    CProgrammeWindow(CPlayerApp& app, const Parts& parts);
    ~CProgrammeWindow() override;

    CProgrammeControl& Control() { return m_control; }

    /// Ends whatever plays, a local file too.
    void OnStop() override;
    void OnEnterProgramAddress();
    void OnVideoProperties();
    void OnP2PInfo();

private:
    void ConnectPages();
    void ShowOnlinePage(const QString& script);
    void OnFileEnded();
    void OnResumed();

    void SetStatusText(const QString& status) override;
    void ShowMessage(const QString& text) override;
    std::optional<QString> AskPassword() override;
    VideoInfo& Info() override;
    void SetCurrent(const QString& address) override;
    void OnLoggingIn(const ProgrammeAddress& address) override;
    void OnLoggedIn() override;
    void ShowLive(std::uint16_t port) override;
    void ShowFile(std::uint16_t port, const std::string& key) override;
    void OnPlaying() override;
    void ShowPlayTime(int seconds) override;
    void ShowDownloadMap() override;
    void ShowFilePosition(int position) override;

    CPlayerApp& m_app;
    const Parts m_parts;
    const CSystemClock m_clock{};
    /// What the address dialog begins with; never with a password.
    QString m_strLastAddress;
    CProgrammeControl m_control;
    CStreamOffer m_offer;
    CScreenshots m_screenshots;
    CP2PInfoDlg m_dlgP2PInfo;
    QTimer m_mapTimer;
    /// The page's player has played the on-demand file to its end.
    bool m_bFileEnded = false;
};
