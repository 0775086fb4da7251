#include "platform/x11/Connection.h"

#include "platform/x11/X11Backend.h"

Connection OpenConnection() {
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    XSetIOErrorHandler([](Display*) { return 0; });
    Connection connection(XOpenDisplay(nullptr));
    if (connection)
        XSetIOErrorExitHandler(
            connection.get(), [](Display*, void*) {}, nullptr);
    return connection;
}

bool HasX11Display() {
    return OpenConnection() != nullptr;
}
