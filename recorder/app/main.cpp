#include <cstdio>
#include <cstdlib>

#include "platform/x11/X11Backend.h"
#include "recorder/app/RecorderApp.h"
#include "recorder/app/RecorderPrompts.h"

int main(int argc, char** argv) {
    // Qt would abort without a display. Asking first lets us say why.
    if (!HasX11Display()) {
        std::fprintf(stderr, "%s\n", kNeedsDesktopText);
        return EXIT_FAILURE;
    }
    // Our windows, keys and region are X11's, also under Wayland, where Xwayland shows them; a Qt that could
    // speak Wayland would otherwise take it.
    setenv("QT_QPA_PLATFORM", "xcb", 0);
    return CRecorderApp(argc, argv).InitInstance();
}
