#include "player/window/PlayerDlg.h"

#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>

#include "player/page/PageAddress.h"
#include "player/window/PlayerAboutDlg.h"
#include "player/window/PlayerApp.h"
#include "player/window/PlayerMenu.h"
#include "player/window/SetupCommands.h"

namespace {

/// An argument of up to this many characters is a word, not a path.
constexpr int kLongestWord = 4;
constexpr QLatin1String kProgrammeScheme("KZMP://");

PageSettings ReadPageSettings(const CPlayerApp& app) {
    const QString online = app.WebSetting("OnlinePage");
    return {.exeDir = app.ExeDir(),
            .version = app.Version(),
            .onlinePage = QUrl::fromUserInput(online.isEmpty() ? app.ExeDir() + "web/Talvin.htm" : online),
            .site = app.WebSetting("Site")};
}

QString FirstFile(const QDropEvent& drop) {
    return drop.mimeData()->urls().value(0).toLocalFile();
}

}  // namespace

CPlayerDlg::CPlayerDlg(CPlayerApp& app)
    : CSkinWindow(app.Skin()),
      m_app(app),
      m_history(app.Profile()),
      m_mixer(app.Profile()),
      m_dlgSettings(this, app.Profile()),
      m_pages(this, ReadPageSettings(app), m_mixer, app.Desktop()),
      m_views(*this, m_pages, m_mixer),
      m_playback(*this, m_views, m_pages, m_history, m_now),
      m_programme(app, {*this, m_pages, m_views, m_playback, m_history, m_now}) {
    setWindowTitle("P2P播放器");
    setAcceptDrops(true);
    SetTitleText("V " + app.Version());
    ApplySettings();
    Controls().m_volumeBar.SetPos(m_mixer.GetVolume());
    ConnectWindow();
    ConnectPages();
}

void CPlayerDlg::OnInitDialog() {
    m_programme.Control().CheckLibrary();
    m_pages.Start();
}

void CPlayerDlg::ConnectWindow() {
    connect(this, &CSkinWindow::ContentRectChanged, &m_pages, [this] { m_views.LayoutViews(); });
    connect(this, &CSkinWindow::FullScreenLeft, &m_pages,
            [this] { m_pages.RunPageScript("full(0);", Page::Online); });
    connect(this, &CSkinWindow::MenuRequested, this, &CPlayerDlg::ShowPlayerMenu);
    connect(this, &CSkinWindow::VolumeBarMoved, this, &CPlayerDlg::OnVolumeBar);
}

void CPlayerDlg::ConnectPages() {
    connect(&m_pages, &CPlayerPages::LocalStartedFirst, this, &CPlayerDlg::OpenArgumentAsFile);
    connect(&m_pages, &CPlayerPages::OnlineReady, this, [this] {
        if (m_views.Mode() == ViewMode::Online) OnStop();
    });
    connect(&m_pages, &CPlayerPages::OnlineReadyFirst, this, [this] {
        m_views.LayoutViews();
        OpenArgumentAsWord();
    });
    connect(&m_pages, &CPlayerPages::TakeOverRequested, this, &CPlayerDlg::OnTakeOver);
    connect(&m_pages, &CPlayerPages::RecordingRequested, this, &CPlayerDlg::OpenInPlaceOfCurrent);
    connect(&m_pages, &CPlayerPages::FullScreenRequested, this, &CSkinWindow::OnFullScreen);
    connect(&m_pages, &CPlayerPages::TitleChanged, this, &CSkinWindow::SetTitleText);
}

void CPlayerDlg::ApplySettings() {
    const P2PSettings& settings = m_dlgSettings.Settings();
    ShowStatusBox(settings.ShowTime);
    m_programme.Control().SetSettings({.MaxCon = settings.MaxCon, .Port = settings.Port});
}

void CPlayerDlg::OnCommand(Command command) {
    // clang-format off
    switch (command) {
    case Command::Close:               close(); break;
    case Command::Maximize:            OnMaximize(); break;
    case Command::Minimize:            OnMinimize(); break;
    case Command::OpenFile:            OnOpenFile(); break;
    case Command::PlayPause:           OnPlayPause(); break;
    case Command::Stop:                OnStop(); break;
    case Command::Mute:                m_playback.OnMute(); break;
    case Command::MenuButton:          OnMenuButton(); break;
    case Command::FullButton:          OnFullButton(); break;
    case Command::FullScreen:          OnFullScreen(); break;
    case Command::Settings:            OnSettings(); break;
    case Command::SlowButton:          OnSlowButton(); break;
    case Command::InstallDecoder:      OnInstallDecoder(*this, m_app); break;
    case Command::RegisterProtocol:    OnRegisterProtocol(*this, m_app); break;
    case Command::About:               OnAbout(); break;
    case Command::EnterProgramAddress: m_programme.OnEnterProgramAddress(); break;
    case Command::VideoProperties:     m_programme.OnVideoProperties(); break;
    case Command::P2PInfo:             m_programme.OnP2PInfo(); break;
    }
    // clang-format on
}

void CPlayerDlg::OnOpenFile() {
    const QString path = QFileDialog::getOpenFileName(
        this, {}, {}, "墨鹭影记文件(*.avi;*.swf;*.flv;*.mp4;*.wmv) (*.avi *.wmv *.swf *.flv *.mp4);;*.* (*)",
        nullptr, QFileDialog::HideNameFilterDetails);
    if (!path.isEmpty()) OpenInPlaceOfCurrent(path);
}

void CPlayerDlg::OpenInPlaceOfCurrent(const QString& path) {
    OnStop();
    SetStatusText("本地文件");
    m_playback.OpenLocalFile(path);
}

void CPlayerDlg::OnPlayPause() {
    if (m_now.m_strCurrent.isEmpty())
        OnOpenFile();
    else
        m_playback.TogglePause();
}

// The page answers by asking for full screen.
void CPlayerDlg::OnFullButton() {
    m_pages.RunPageScript("full(1);", Page::Online);
}

void CPlayerDlg::OnMenuButton() {
    ShowPlayerMenu(QCursor::pos());
}

void CPlayerDlg::OnVolumeBar(SliderAction action, int value) {
    if (action == SliderAction::Release) m_mixer.SetVolume(value);
}

bool CPlayerDlg::OnSlowButton() {
    const bool confirmed = m_dlgSettings.DoModal();
    ApplySettings();
    return confirmed;
}

void CPlayerDlg::OnSettings() {
    if (OnSlowButton()) m_programme.Control().ApplyPeerLimit();
}

void CPlayerDlg::OnAbout() {
    CPlayerAboutDlg(this, m_app.Desktop(), m_app.WebSetting("Makers"), m_app.WebSetting("MakersPage")).exec();
}

void CPlayerDlg::ShowPlayerMenu(QPoint onScreen) {
    const MenuChoice choice = TrackPlayerMenu(*this, onScreen, m_history.Entries());
    if (const auto* command = std::get_if<Command>(&choice)) PostCommand(*command);
    if (const auto* entry = std::get_if<QString>(&choice)) OpenHistoryEntry(*entry);
}

void CPlayerDlg::OpenHistoryEntry(const QString& entry) {
    if (!entry.startsWith('/')) return m_programme.Control().OpenProgramAddress(entry);
    OnStop();
    m_playback.OpenLocalFile(entry);
}

void CPlayerDlg::OnTakeOver() {
    OnStop();
    SetSeekMode(false);
    if (m_views.Mode() != ViewMode::Online) m_views.SetViewMode(ViewMode::Online);
}

void CPlayerDlg::dragEnterEvent(QDragEnterEvent* event) {
    if (FirstFile(*event).isEmpty()) return;
    event->setDropAction(Qt::CopyAction);  // after a move, the source would delete the file
    event->accept();
}

void CPlayerDlg::dropEvent(QDropEvent* event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
    m_playback.OpenLocalFile(FirstFile(*event));
}

void CPlayerDlg::OpenArgumentAsFile() {
    const QString argument = CPlayerApp::Argument();
    if (argument.size() <= kLongestWord || argument.contains("://")) return;
    const QFileInfo file(argument);
    m_playback.OpenLocalFile(file.exists() ? file.absoluteFilePath() : argument);
}

void CPlayerDlg::OpenArgumentAsWord() {
    const QString word = CPlayerApp::Argument();
    if (word.startsWith(kProgrammeScheme, Qt::CaseInsensitive))
        return m_programme.Control().OpenProgramAddress(word.mid(kProgrammeScheme.size()));
    if (word.isEmpty() || word.size() > kLongestWord) return;
    if (word == "Open") return PostCommand(Command::OpenFile);
    m_pages.RunPageScript(HelpScript(word), Page::Online);
    m_views.SetViewMode(ViewMode::Online);
}
