#include "platform/x11/X11Backend.h"
#include "platform/xdg/XdgDesktop.h"
#include "player/page/PlayerOccManager.h"
#include "player/window/PlayerApp.h"

// In the form that what(1) finds in a file, and GetFileVersionText too.
[[gnu::used]] static const char kVersionRecord[] = "@(#)Talvin 1.0.4.4";

int main(int argc, char** argv) {
    CPlayerOccManager::PrepareEnvironment();
    CXdgDesktop desktop;
    CPlayerApp app(argc, argv, desktop, OpenX11Screen);
    return app.InitInstance();
}
