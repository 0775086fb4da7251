#pragma once

#include <X11/Xlib.h>

/// Whether the server's RandR outputs are Xwayland's, which names them XWAYLAND0, XWAYLAND1 and so on.
bool HasXwaylandOutputs(Display* display);
