#include "recorder/app/RecorderApp.h"

#include <QMessageBox>

#include "platform/posix/DiskFileSystem.h"
#include "platform/posix/SystemClock.h"
#include "platform/pulse/PulseSound.h"
#include "platform/x11/X11Backend.h"
#include "platform/xdg/XdgDesktop.h"
#include "recorder/app/ExitSignals.h"
#include "recorder/app/RecorderDlg.h"
#include "recorder/app/RecorderPrompts.h"
#include "recorder/app/SingleInstance.h"
#include "recorder/engine/CaptureThread.h"
#include "shared/widgets/StandardTexts.h"

CRecorderApp::CRecorderApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName("Orvex");
    setWindowIcon(LoadIcon(Icon::Orvex));
    // No window is on show while a lesson is recorded.
    setQuitOnLastWindowClosed(false);
    TranslateStandardTexts();
}

int CRecorderApp::InitInstance() {
    CSingleInstance instance;
    if (!instance.Claim()) return EXIT_SUCCESS;

    const std::unique_ptr<CScreen> screen = OpenX11Screen();
    const std::unique_ptr<CCursorSource> cursor = OpenX11Cursor();
    const std::unique_ptr<CHotKeys> hotKeys = OpenX11HotKeys();
    if (!screen || !cursor || !hotKeys) {
        QMessageBox::critical(nullptr, applicationName(), kNeedsX11Text);
        return EXIT_FAILURE;
    }
    CProfile profile(applicationDirPath().toStdString() + "/Data.ini");
    const CSystemClock clock;
    CCaptureThread captureThread;
    CPulseSound sound(profile);
    CDiskFileSystem files;
    CXdgDesktop desktop;

    CRecorderDlg dialog({.devices = {clock, captureThread, *screen, *cursor, sound, files},
                         .hotKeys = *hotKeys,
                         .desktop = desktop,
                         .profile = profile});
    instance.OnSecondStart([&] { dialog.BringForward(); });
    ExitEventLoopOnSignals();
    dialog.show();
    return exec();
}
