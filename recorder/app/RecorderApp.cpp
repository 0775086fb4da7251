#include "recorder/app/RecorderApp.h"

#include <QMessageBox>

#include <cstdlib>

#include "platform/portal/PortalBackend.h"
#include "platform/posix/DiskFileSystem.h"
#include "platform/posix/SystemClock.h"
#include "platform/pulse/PulseSound.h"
#include "platform/x11/X11Backend.h"
#include "platform/xdg/XdgDesktop.h"
#include "recorder/app/RecorderDlg.h"
#include "recorder/app/RecorderPrompts.h"
#include "recorder/app/SingleInstance.h"
#include "recorder/app/SuddenExit.h"
#include "recorder/app/controls/ScreenOverlay.h"
#include "recorder/engine/CaptureThread.h"
#include "shared/widgets/StandardTexts.h"

namespace {

/// Where the desktop's permission to share the same screen again is kept.
constexpr char kTokenSection[] = "screen";
constexpr char kTokenKey[] = "token";

/// The screen and its cursor, from the compositor or from the X server.
struct ScreenSource {
    std::unique_ptr<CScreen> screen;
    std::unique_ptr<CCursorSource> cursor;
    CCursorSource* cursorOfScreen = nullptr;
    /// Pictures for the pen and the region's picker, where the X server has none.
    CScreenOverlay::StillSource stills;
    /// Pointing at a window becomes the desktop's chooser of windows.
    DesktopWindowChooser windowChooser;

    CCursorSource* Cursor() const { return cursor ? cursor.get() : cursorOfScreen; }
};

ScreenSource OpenScreen(CProfile& profile) {
    if (!IsWaylandSession()) return {.screen = OpenX11Screen(), .cursor = OpenX11Cursor()};
    std::unique_ptr<CPortalScreen> screen = OpenPortalScreen(
        {.loadToken = [&profile] { return profile.GetProfileString(kTokenSection, kTokenKey); },
         .saveToken =
             [&profile](const std::string& token) {
                 (void)profile.WriteProfileString(kTokenSection, kTokenKey, token);
             }});
    CCursorSource& cursor = screen->Cursor();
    CScreenOverlay::StillSource stills = [&portal = *screen] {
        Bytes storage;
        const FrameView still = portal.Still(storage);
        return QImage(still.top, still.width, still.height, still.stride, QImage::Format_RGB32).copy();
    };
    DesktopWindowChooser windowChooser{
        .choose = [&portal = *screen] { return portal.UseSource(PortalSource::Window); },
        .forget = [&portal = *screen] { (void)portal.UseSource(PortalSource::Monitor); }};
    return {.screen = std::move(screen),
            .cursorOfScreen = &cursor,
            .stills = std::move(stills),
            .windowChooser = std::move(windowChooser)};
}

}  // namespace

CRecorderApp::CRecorderApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName("Orvex");
    setWindowIcon(LoadIcon(Icon::Orvex));
    // One face for Chinese and Latin letters; without it the desktop's own stands in.
    setFont(QFont({"WenQuanYi Micro Hei", font().family()}, font().pointSize()));
    setStyleSheet("QDialogButtonBox { dialogbuttonbox-buttons-have-icons: 0 }");
    // No window is on show while a lesson is recorded.
    setQuitOnLastWindowClosed(false);
    TranslateStandardTexts();
}

int CRecorderApp::InitInstance() {
    CSingleInstance instance;
    if (!instance.Claim()) return EXIT_SUCCESS;

    CProfile profile(applicationDirPath().toStdString() + "/Data.ini");
    const ScreenSource source = OpenScreen(profile);
    const std::unique_ptr<CHotKeys> hotKeys = OpenX11HotKeys();
    const std::unique_ptr<CWindowFinder> windows = OpenX11WindowFinder();
    if (!source.screen || !source.Cursor() || !hotKeys || !windows) {
        QMessageBox::critical(nullptr, applicationName(), kNeedsDesktopText);
        return EXIT_FAILURE;
    }
    if (source.stills) CScreenOverlay::TakeStillsFrom(source.stills);
    CScreen& screen = *source.screen;
    CCursorSource& cursor = *source.Cursor();
    const CSystemClock clock;
    CCaptureThread captureThread;
    CPulseSound sound(profile);
    CDiskFileSystem files;
    CXdgDesktop desktop;

    CRecorderDlg dialog({.devices = {clock, captureThread, screen, cursor, sound, files},
                         .hotKeys = *hotKeys,
                         .windows = *windows,
                         .desktop = desktop,
                         .profile = profile,
                         .windowChooser = source.windowChooser});
    instance.OnSecondStart([&] { dialog.BringForward(); });
    ExitEventLoopOnSignals();
    const CLastWill keepTheLesson([&] { dialog.CloseRecording(); });
    dialog.show();
    return exec();
}
