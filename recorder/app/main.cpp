#include <cstdio>

#include "platform/x11/X11Backend.h"
#include "recorder/app/RecorderApp.h"
#include "recorder/app/RecorderPrompts.h"

int main(int argc, char** argv) {
    // Qt would abort without a display. Asking first lets us say why.
    if (!HasX11Display()) {
        std::fprintf(stderr, "%s\n", kNeedsDesktopText);
        return EXIT_FAILURE;
    }
    return CRecorderApp(argc, argv).InitInstance();
}
