#include "player/window/ProgrammeWindow.h"

#include <QJsonObject>
#include <QMessageBox>

#include "player/programme/dialogs/LiveAddressDlg.h"
#include "player/programme/dialogs/PasswordDlg.h"
#include "player/programme/dialogs/VideoInfoDlg.h"
#include "player/skin/PlayTime.h"
#include "player/skin/SkinWindow.h"
#include "player/window/History.h"
#include "player/window/LocalPlayback.h"
#include "player/window/NowPlaying.h"
#include "player/window/PlayerApp.h"
#include "player/window/PlayerViews.h"

namespace {

constexpr auto kSection = "KZStream";
constexpr auto kAddressKey = "Url";
constexpr auto kServerKey = "Server";
constexpr auto kDefaultServer = "127.0.0.1";
constexpr std::chrono::milliseconds kMapPeriod{500};
constexpr auto kFileComplete = "等待继续";
constexpr auto kPlayingFile = "开始播放";

QString ReadSetting(CPlayerApp& app, const char* key, const char* fallback = "") {
    return QString::fromStdString(app.Profile().GetProfileString(kSection, key, fallback));
}

}  // namespace

CProgrammeWindow::CProgrammeWindow(CPlayerApp& app, const Parts& parts)
    : m_app(app),
      m_parts(parts),
      m_strLastAddress(ReadSetting(app, kAddressKey)),
      m_control(*this, BindStreamingLibrary(app.ExeDir().toStdString()), m_clock, app.ExeDir()),
      m_offer(m_clock),
      m_screenshots(&parts.window, app.OpenScreen()),
      m_dlgP2PInfo(&parts.window, [this] {
          const CProgrammeSession* session = m_control.Session();
          return session ? std::optional(session->ConnectionInfo()) : std::nullopt;
      }) {
    connect(&m_mapTimer, &QTimer::timeout, this, [this] { m_parts.window.Controls().m_seekBar.Redraw(); });
    connect(&m_screenshots, &CScreenshots::Uploaded, this,
            [this](const QString& name) { m_control.OpenProgramAddress("\n\t" + name); });
    ConnectPages();
}

CProgrammeWindow::~CProgrammeWindow() {
    m_parts.pages.Browser(Page::Online).Surface().Close();
}

void CProgrammeWindow::ConnectPages() {
    connect(&m_parts.pages, &CPlayerPages::AddressRequested, &m_control,
            &CProgrammeControl::OpenProgramAddress);
    connect(&m_parts.pages, &CPlayerPages::ScreenshotRequested, &m_screenshots,
            &CScreenshots::StartScreenshot);
    CVideoSurface& surface = m_parts.pages.Browser(Page::Online).Surface();
    surface.SetStreamOpener(std::bind_front(&CStreamOffer::Render, &m_offer));
    connect(&m_offer, &CStreamOffer::TextReceived, &surface, &CVideoSurface::TextReceived);
    connect(&surface, &CVideoSurface::Ended, this, &CProgrammeWindow::OnFileEnded);
    m_parts.playback.SetResumeListener([this] { OnResumed(); });
}

// The page's bar stands at the end; the window's controls and status say so too. A live stream has no
// length, and what it does at its end is not the window's to say.
void CProgrammeWindow::OnFileEnded() {
    const QJsonObject state = m_parts.pages.Browser(Page::Online).Surface().State();
    const int seconds = static_cast<int>(state["duration"].toDouble());
    if (!m_control.Session() || seconds <= 0) return;
    m_bFileEnded = true;
    m_parts.playback.SetPlaying(false);
    m_parts.window.ShowPlayPosition(FormatPlayTime(seconds), seconds);
}

// Play starts the file again from its beginning.
void CProgrammeWindow::OnResumed() {
    if (std::exchange(m_bFileEnded, false) && m_control.Session()) SetStatusText(kPlayingFile);
}

void CProgrammeWindow::OnStop() {
    m_bFileEnded = false;
    // A dropped file takes the view without a stop, and the programme's page would play on unseen.
    if (m_control.Session() && m_parts.views.Mode() != ViewMode::Online)
        m_parts.pages.RunPageScript("stop()", Page::Online);
    m_parts.playback.Stop();
    m_mapTimer.stop();
    m_parts.window.Controls().m_seekBar.SetTrackPainter({});
    m_parts.window.LockSeekBar(false);
    m_offer.Withdraw();
    m_control.Stop();
}

void CProgrammeWindow::OnEnterProgramAddress() {
    const std::optional<QString> typed = CLiveAddressDlg(&m_parts.window, m_strLastAddress).DoModal();
    if (!typed) return;
    const QString address =
        CompleteProgrammeAddress(typed->trimmed(), ReadSetting(m_app, kServerKey, kDefaultServer));
    m_strLastAddress = WithoutPassword(address);
    m_control.OpenProgramAddress(address);
    m_app.Profile().WriteProfileString(kSection, kAddressKey, m_strLastAddress.toStdString());
}

void CProgrammeWindow::OnVideoProperties() {
    CVideoInfoDlg(&m_parts.window, Info()).exec();
}

void CProgrammeWindow::OnP2PInfo() {
    m_dlgP2PInfo.StartPolling();
    m_dlgP2PInfo.show();
}

void CProgrammeWindow::SetStatusText(const QString& status) {
    // The download may be complete before the lesson plays or while it plays, as it is at once for a
    // second viewer on the same machine; while it plays, the status is the playing's.
    if (status == kFileComplete && m_parts.now.m_bPlaying) return;
    m_parts.window.SetStatusText(status);
}

void CProgrammeWindow::ShowMessage(const QString& text) {
    QMessageBox::warning(&m_parts.window, QCoreApplication::applicationName(), text);
}

std::optional<QString> CProgrammeWindow::AskPassword() {
    return CPasswordDlg(&m_parts.window, "密码错误").DoModal();
}

VideoInfo& CProgrammeWindow::Info() {
    return m_parts.now.m_info;
}

void CProgrammeWindow::SetCurrent(const QString& address) {
    m_parts.now.m_strCurrent = address;
}

void CProgrammeWindow::OnLoggingIn(const ProgrammeAddress& address) {
    m_parts.history.AddToHistory(address.text);
    m_strLastAddress = address.text;
    m_screenshots.SetServer(address.host, address.port);
}

void CProgrammeWindow::OnLoggedIn() {
    if (m_dlgP2PInfo.isVisible()) m_dlgP2PInfo.StartPolling();
}

void CProgrammeWindow::ShowLive(std::uint16_t port) {
    ShowOnlinePage("startplay(\"" + m_offer.OfferLive(port) + "\")");
}

void CProgrammeWindow::ShowFile(std::uint16_t port, const std::string& key) {
    // The page has a bar of its own for seeking; ours only shows the download.
    m_parts.window.LockSeekBar(true);
    m_parts.pages.Browser(Page::Online).show();
    ShowOnlinePage(
        "openswf(\"Flvplayer.swf?autoStart=true&showBar=true&file=" + m_offer.OfferFile(port, key) + "\",1)");
}

void CProgrammeWindow::ShowOnlinePage(const QString& script) {
    m_parts.views.SetViewMode(ViewMode::Online);
    m_parts.pages.RunPageScript(script, Page::Online);
}

void CProgrammeWindow::OnPlaying() {
    m_parts.playback.SetPlaying(true);
    m_parts.window.Controls().m_btnMute.SetChecked(false);
}

void CProgrammeWindow::ShowPlayTime(int seconds) {
    if (m_parts.now.m_bPlaying) SetStatusText("播放 " + FormatPlayTime(seconds));
}

void CProgrammeWindow::ShowDownloadMap() {
    CSkinSlider& bar = m_parts.window.Controls().m_seekBar;
    bar.SetRange(0, kEndOfFile);
    bar.SetPos(0);
    bar.SetTrackPainter([this](QPainter& painter, const QRect& groove) {
        if (CProgrammeSession* session = m_control.Session())
            session->PaintDownloadMap(&m_parts.window, painter, groove);
    });
    m_parts.window.SetSeekMode(true);
    m_mapTimer.start(kMapPeriod);
}

void CProgrammeWindow::ShowFilePosition(int position) {
    CSkinSlider& bar = m_parts.window.Controls().m_seekBar;
    if (!bar.IsDragging()) bar.SetPos(position);
}
