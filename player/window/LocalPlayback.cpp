#include "player/window/LocalPlayback.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

#include "player/graph/MediaFramework.h"
#include "player/page/PageAddress.h"
#include "player/skin/PlayTime.h"
#include "player/skin/SkinWindow.h"
#include "player/window/History.h"
#include "player/window/NowPlaying.h"
#include "player/window/PlayerViews.h"
#include "shared/ByteReader.h"

namespace {

constexpr std::chrono::milliseconds kPositionPeriod(500);

/// Orvex's own container, which a media framework would take for a sound file with a wrong length.
bool IsRawContainer(const QString& path) {
    constexpr std::uint16_t kMagic = 0x524B;
    constexpr std::uint16_t kHeaderSize = 20;
    constexpr std::size_t kHeaderSizeOffset = 12;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray header = file.read(kHeaderSize);
    CByteReader in(AsBytes(std::string_view(header.data(), header.size())));
    const std::uint16_t magic = in.U16Le();
    in.Skip(kHeaderSizeOffset - sizeof(magic));
    const std::uint16_t size = in.U16Le();
    return in.Ok() && magic == kMagic && size == kHeaderSize;
}

/// A damaged file may claim any length.
int WholeSeconds(double seconds) {
    return static_cast<int>(std::min<double>(seconds, std::numeric_limits<int>::max()));
}

}  // namespace

CLocalPlayback::CLocalPlayback(CSkinWindow& window, CPlayerViews& views, CPlayerPages& pages,
                               CHistory& history, NowPlaying& now)
    : m_window(window),
      m_views(views),
      m_pages(pages),
      m_history(history),
      m_now(now),
      m_graph(views.Video().Graph()),
      m_seekBar(window.Controls().m_seekBar) {
    connect(&m_graph, &CGraphPlayer::Rendered, this, &CLocalPlayback::OnRendered);
    connect(&m_graph, &CGraphPlayer::Failed, this, &CLocalPlayback::OnFailed);
    connect(&pages, &CPlayerPages::LocalPlaybackFailed, this, &CLocalPlayback::OnFailed);
    connect(&m_graph, &CGraphPlayer::Ended, this, &CLocalPlayback::OnEnded);
    connect(&pages.Browser(Page::Local).Surface(), &CVideoSurface::Ended, this, &CLocalPlayback::OnEnded);
    connect(&m_positionTimer, &QTimer::timeout, this, &CLocalPlayback::OnPositionTimer);
    connect(&window, &CSkinWindow::SeekBarMoved, this, &CLocalPlayback::OnSeekBar);
    connect(&pages, &CPlayerPages::FrameCountReported, this, &CLocalPlayback::OnFrameCount);
    connect(&pages, &CPlayerPages::FrameReported, this, &CLocalPlayback::OnFrame);
}

void CLocalPlayback::OpenLocalFile(const QString& path) {
    if (!path.startsWith('/')) return;
    SetPlaying(true);
    m_window.Controls().m_btnMute.SetChecked(false);
    const bool replacesAnother = !std::exchange(m_now.m_strCurrent, path).isEmpty();
    m_nMovieFrame = -1;
    m_now.m_info = {.address = path};
    m_history.AddToHistory(path);
    m_window.SetTitleText(path.section('/', -1));

    const QString extension = ExtensionOf(path);
    // A folder would show an empty page and say nothing.
    if (IsRawContainer(path) || QFileInfo(path).isDir()) {
        m_window.SetSeekMode(false);
        m_views.SetViewMode(ViewMode::Local);
        m_pages.NavigateLocal();
        OnFailed();
    } else if (extension == ".avi" || extension == ".wmv") {
        // A dropped file comes without a stop, and the page would play on unseen.
        if (replacesAnother) m_pages.NavigateLocal();
        m_views.SetViewMode(ViewMode::Video);
        PlayWithGraph(path);
    } else {
        m_window.SetSeekMode(false);
        m_views.SetViewMode(ViewMode::Local);
        m_pages.NavigateLocal(path);
    }
}

void CLocalPlayback::PlayWithGraph(const QString& path) {
    m_window.SetSeekMode(true);
    m_seekBar.SetPos(0);
    m_strDuration = FormatPlayTime(0);
    m_positionTimer.stop();
    m_graph.Close();
    if (const QString problem = CodecLibraryProblem(); !problem.isEmpty())
        QMessageBox::warning(&m_window, "Error", problem);
    if (!m_graph.Create()) {
        QMessageBox::warning(&m_window, QCoreApplication::applicationName(),
                             "创建播放器失败!,请确保系统已经正确安装Directx");
        return;
    }
    if (!m_graph.RenderFile(path)) return;
    m_graph.SetVideoWindow(m_views.Video());
    m_graph.Run();
}

void CLocalPlayback::OnRendered() {
    const QSize size = m_graph.VideoSize();
    m_now.m_info.video = QString::asprintf("%dx%d", size.width(), size.height());
    const std::optional<double> duration = m_graph.GetDuration();
    if (!duration) return;
    m_seekBar.SetRange(0, WholeSeconds(*duration));
    m_strDuration = FormatPlayTime(WholeSeconds(*duration));
    m_positionTimer.start(kPositionPeriod);
    OnPositionTimer();
}

// A damaged or unfinished file, or one of a kind that nothing here reads.
void CLocalPlayback::OnFailed() {
    if (m_now.m_strCurrent.isEmpty()) return;
    m_positionTimer.stop();
    SetPlaying(false);
    m_window.SetStatusText("文件无法播放");
}

// A programme's own page says when it ends.
void CLocalPlayback::OnEnded() {
    if (!m_now.m_strCurrent.startsWith('/')) return;
    SetPlaying(false);
    if (m_views.Mode() == ViewMode::Video) OnPositionTimer();
}

void CLocalPlayback::OnPositionTimer() {
    if (!m_graph.IsOpen()) return m_positionTimer.stop();
    const std::optional<double> position = m_graph.GetPosition();
    if (!position || m_seekBar.IsDragging()) return;
    m_seekBar.SetPos(WholeSeconds(*position));
    m_window.ShowPlayPosition(m_strDuration, m_seekBar.Pos());
}

void CLocalPlayback::SetPlaying(bool playing) {
    m_now.m_bPlaying = playing;
    m_window.Controls().m_btnPlay.SetChecked(playing);
}

void CLocalPlayback::TogglePause() {
    SetPlaying(!m_now.m_bPlaying);
    m_views.RunViewScript(m_now.m_bPlaying ? "play();" : "pause();");
    m_now.m_bPlaying ? m_graph.Run() : m_graph.Pause();
    if (m_now.m_bPlaying && m_onResume) m_onResume();
}

void CLocalPlayback::OnMute() {
    CSkinButton& button = m_window.Controls().m_btnMute;
    const bool muted = !button.GetChecked();
    button.SetChecked(muted);
    m_views.RunViewScript(muted ? "mute(1);" : "mute(0);");
    m_graph.SetVolume(muted ? CGraphPlayer::kSilent : CGraphPlayer::kFullVolume);
}

void CLocalPlayback::Stop() {
    if (m_views.Mode() == ViewMode::Video) {
        m_graph.Stop();
        m_seekBar.SetPos(0);
    } else {
        m_window.SetSeekMode(false);
        m_window.LeaveFullScreen();
    }
    m_views.RunViewScript("stop()");
    if (m_views.Mode() != ViewMode::Online) {
        m_views.SetViewMode(ViewMode::Local);
        m_pages.NavigateLocal();
    }
    SetPlaying(false);
    // The time of a file that has gone would stay in the box.
    if (m_now.m_strCurrent.startsWith('/')) m_window.SetStatusText({});
    m_now.m_strCurrent.clear();
}

void CLocalPlayback::OnSeekBar(SliderAction action, int value) {
    const bool released = action == SliderAction::Release;
    if (m_views.Mode() == ViewMode::Video) {
        if (released) m_graph.SetPosition(value);
        m_window.ShowPlayPosition(m_strDuration, value);
    } else if (released) {
        m_pages.RunPageScript(QString::asprintf("seekframe(%d)", value), Page::Local);
        if (IsMovieOpen()) SetPlaying(false);  // a movie stops at the frame that it is sent to
    } else {
        m_window.SetStatusText("Seek:" + FrameText(value));
    }
}

// A report may still be on its way when its movie has been stopped or replaced.
void CLocalPlayback::OnFrameCount(int frames) {
    if (m_seekBar.IsVisible() || !IsMovieOpen()) return;
    m_seekBar.SetRange(0, frames);
    m_seekBar.SetPos(0);
    m_window.SetSeekMode(true);
}

// A lesson is played once, and stands at its last frame. It ends as it comes to that frame: a report that
// finds it standing there may have left before a Play took it back to its beginning.
void CLocalPlayback::OnFrame(int frame) {
    if (m_seekBar.IsDragging() || !IsMovieOpen()) return;
    const int before = std::exchange(m_nMovieFrame, frame);
    m_seekBar.SetPos(frame);
    m_window.SetStatusText(FrameText(m_seekBar.Pos()));
    const int last = m_seekBar.Maximum() - 1;
    if (frame >= last && before < last) OnEnded();
}

bool CLocalPlayback::IsMovieOpen() const {
    return ExtensionOf(m_now.m_strCurrent) == ".swf";
}

/// Frames are counted from 0 and shown from 1.
QString CLocalPlayback::FrameText(int frame) const {
    const int frames = m_seekBar.Maximum();
    return QString::asprintf("%d/%d", std::min(frame, frames - 1) + 1, frames);
}
