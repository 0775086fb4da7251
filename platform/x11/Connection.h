#pragma once

#include <X11/Xlib.h>

#include "shared/Handle.h"

using Connection = Handle<Display, XCloseDisplay>;

/// A connection on which a request fails by its result instead of ending the program, whether the
/// server refuses it or has gone.
Connection OpenConnection();

/// Hands over the events that have arrived, without waiting for more.
void ForEachEvent(Display* display, const auto& handle) {
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        handle(event);
    }
}
