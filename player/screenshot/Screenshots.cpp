#include "player/screenshot/Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTime>

#include "player/screenshot/CaptureArea.h"
#include "player/screenshot/CaptureBarDlg.h"
#include "player/screenshot/JpegFile.h"

namespace {

// Inside a frame of 200 by 100 at 20, 20.
constexpr Rect kFirstFrame{26, 26, 214, 114};
constexpr int kJpegQuality = 75;

// For the windows under the tool bar to paint themselves again.
constexpr std::chrono::milliseconds kRepaintTime{500};

}  // namespace

CScreenshots::CScreenshots(QWidget* window, ScreenOpener openScreen)
    : m_window(window),
      m_openScreen(std::move(openScreen)),
      m_strShotFolder(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Orvex/") {
    m_repaintTimer.setSingleShot(true);
    connect(&m_repaintTimer, &QTimer::timeout, this, [this] { CaptureAndUpload(m_wndShotFrame.Inner()); });
}

CScreenshots::~CScreenshots() = default;

void CScreenshots::SetServer(const QString& host, std::uint16_t port) {
    m_strServerHost = host;
    m_nServerPort = port;
}

void CScreenshots::StartScreenshot() {
    // A capture that is still to come would take the new frame, with the bar in it.
    m_repaintTimer.stop();
    m_wndShotFrame.ShowFrame(kFirstFrame);
    m_wndShotFrame.show();
    m_dlgCaptureBar = std::make_unique<CCaptureBarDlg>();
    connect(m_dlgCaptureBar.get(), &QDialog::finished, this, &CScreenshots::OnBarClosed);
    m_dlgCaptureBar->Accompany(m_wndShotFrame);
}

void CScreenshots::OnBarClosed(int result) {
    m_wndShotFrame.hide();
    m_window->activateWindow();
    if (result == QDialog::Accepted) m_repaintTimer.start(kRepaintTime);
}

void CScreenshots::CaptureAndUpload(const Rect& framed) {
    const QString name = "img" + QTime::currentTime().toString("HH_mm_ss") + ".jpg";
    const QString path = m_strShotFolder + name;
    const bool isUploaded =
        Capture(framed, path) && CCaptureBarDlg(m_window).Upload(m_strServerHost, m_nServerPort, path);
    QFile::remove(path);
    if (isUploaded) emit Uploaded(name);
}

bool CScreenshots::Capture(const Rect& framed, const QString& path) {
    const std::unique_ptr<CScreen> screen = m_openScreen();
    if (!screen) return false;
    const auto [verdict, rect] = ChooseCaptureArea(framed, screen->Bounds());
    if (verdict == CaptureArea::Verdict::TooSmall) ShowMessage("区域太小");
    if (verdict != CaptureArea::Verdict::Usable || !screen->BeginCapture(rect.Width(), rect.Height()))
        return false;
    const std::optional<FrameView> picture = screen->Copy(rect);
    return picture && Save(*picture, path);
}

bool CScreenshots::Save(const FrameView& picture, const QString& path) {
    QDir().mkpath(m_strShotFolder);
    const JpegResult result = SaveJpegFile(path.toStdString(), picture, kJpegQuality);
    if (result == JpegResult::CannotOpen) ShowMessage("JpegFile :\nCan't open " + path + "\n");
    if (result == JpegResult::OutOfMemory) ShowMessage("Memory error");
    return result == JpegResult::Written;
}

void CScreenshots::ShowMessage(const QString& text) {
    QMessageBox::warning(m_window, QApplication::applicationName(), text);
}
