#include <memory>
#include <string>

#include "platform/portal/PortalBackend.h"
#include "platform/x11/X11Backend.h"
#include "platform/xdg/XdgDesktop.h"
#include "player/page/PlayerOccManager.h"
#include "player/window/PlayerApp.h"

// In the form that what(1) finds in a file, and GetFileVersionText too.
[[gnu::used]] static const char kVersionRecord[] = "@(#)Talvin 1.0.4.4";

namespace {

/// Under Wayland the X server shows only black, so a screenshot comes from the compositor's cast. The
/// desktop's permission is kept while Talvin runs, so that its chooser asks once.
ScreenOpener ScreenForScreenshots() {
    if (!IsWaylandSession()) return OpenX11Screen;
    auto token = std::make_shared<std::string>();
    return [token]() -> std::unique_ptr<CScreen> {
        return OpenPortalScreen({.loadToken = [token] { return *token; },
                                 .saveToken = [token](const std::string& given) { *token = given; }});
    };
}

}  // namespace

int main(int argc, char** argv) {
    CPlayerOccManager::PrepareEnvironment();
    CXdgDesktop desktop;
    CPlayerApp app(argc, argv, desktop, ScreenForScreenshots());
    return app.InitInstance();
}
