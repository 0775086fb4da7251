#include "recorder/app/RecorderApp.h"

#include <QMessageBox>

#include <cstdlib>

#include "platform/portal/PortalBackend.h"
#include "platform/portal/PortalHotKeys.h"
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
/// Set once the user has been told to bind the hot keys in the desktop's keyboard settings.
constexpr char kToldKey[] = "keys";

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

/// The keys, and whether only the desktop's own keyboard settings can make them reach us wherever the
/// keyboard is: under Wayland the X server hands us keys only while one of our windows has the focus.
struct HotKeySource {
    std::unique_ptr<CHotKeys> keys;
    bool desktopMustBindThem = false;
};

HotKeySource OpenHotKeys(bool wayland) {
    // In the words of the buttons' tips.
    const std::vector<PortalHotKey> named = {
        {8, "开始录制(F8)"}, {9, "暂停录制(F9)"}, {10, "停止录制(F10)"}, {11, "屏幕画笔(F11)"}};
    if (!wayland) return {.keys = OpenX11HotKeys()};
    if (std::unique_ptr<CHotKeys> keys = OpenPortalHotKeys(named)) return {.keys = std::move(keys)};
    return {.keys = OpenX11HotKeys(), .desktopMustBindThem = true};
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
    // A desktop's own keyboard settings may bind a key to "Orvex F8".
    const int hotKey = arguments().size() > 1 ? HotKeyNamed(arguments().at(1)) : 0;
    CSingleInstance instance;
    if (!instance.Claim(hotKey)) return EXIT_SUCCESS;

    CProfile profile(applicationDirPath().toStdString() + "/Data.ini");
    const ScreenSource source = OpenScreen(profile);
    const HotKeySource keySource = OpenHotKeys(IsWaylandSession());
    CHotKeys* hotKeys = keySource.keys.get();
    const std::unique_ptr<CWindowFinder> windows = OpenX11WindowFinder();
    if (!source.screen || !source.Cursor() || !hotKeys || !windows) {
        QMessageBox::critical(nullptr, applicationName(), kNeedsDesktopText);
        return EXIT_FAILURE;
    }
    if (source.stills) CScreenOverlay::TakeStillsFrom(source.stills);
    if (const std::optional<int> hung = instance.ReplacedProcess()) hotKeys->TakeOverFrom(*hung);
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
                         .windowChooser = source.windowChooser,
                         .replaced = [&] { return instance.IsReplaced(); }});
    instance.OnSecondStart([&](int key) { key ? dialog.OnHotKey(key) : dialog.BringForward(); });
    // A start that took our place while we stood still has our keys; the lesson is ours to close.
    instance.OnReplaced([&] {
        dialog.CloseRecording();
        exit();
    });
    ExitEventLoopOnSignals();
    const CLastWill keepTheLesson([&] { dialog.CloseRecording(); });
    dialog.show();
    dialog.TellUnavailableHotKeys();
    if (keySource.desktopMustBindThem && profile.GetProfileInt(kTokenSection, kToldKey, 0) == 0) {
        TellToBindHotKeys(&dialog, applicationFilePath());
        (void)profile.WriteProfileInt(kTokenSection, kToldKey, 1);
    }
    if (hotKey) dialog.OnHotKey(hotKey);
    return exec();
}
