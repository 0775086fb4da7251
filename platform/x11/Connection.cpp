#include "platform/x11/Connection.h"

#include "platform/x11/X11Backend.h"

Connection OpenConnection() {
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    return Connection(XOpenDisplay(nullptr));
}

bool HasX11Display() {
    return OpenConnection() != nullptr;
}
