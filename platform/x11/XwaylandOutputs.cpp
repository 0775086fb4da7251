#include "platform/x11/XwaylandOutputs.h"

#include <string_view>

#include "shared/Handle.h"
// Needs Xlib's types; and it names a type Connection, so it stays out of files that use ours.
#include <X11/extensions/Xrandr.h>

bool HasXwaylandOutputs(Display* display) {
    int unused = 0;
    if (!XRRQueryExtension(display, &unused, &unused)) return false;
    const Handle<XRRScreenResources, XRRFreeScreenResources> screen(
        XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display)));
    if (!screen) return false;
    for (int i = 0; i < screen->noutput; ++i) {
        const Handle<XRROutputInfo, XRRFreeOutputInfo> output(
            XRRGetOutputInfo(display, screen.get(), screen->outputs[i]));
        if (output && std::string_view(output->name, output->nameLen).starts_with("XWAYLAND")) return true;
    }
    return false;
}
