#pragma once

#include <X11/Xlib.h>

#include "shared/Rect.h"

/// The part of the X screen that the RandR primary monitor shows, or the first monitor where none is
/// primary. The whole screen where the server knows no monitors.
Rect PrimaryMonitor(Display* display, const Rect& screen);
