#pragma once

// The X11 backends. Each has a connection of its own, so each can belong to another thread, and this
// header keeps Xlib's macros away from its users. Each is null without an X server.

#include <memory>

#include "platform/Cursor.h"
#include "platform/HotKeys.h"
#include "platform/Screen.h"
#include "platform/WindowFinder.h"

bool HasX11Display();
/// The X server is Xwayland: it has the XWAYLAND extension, or, as Xwayland 22 has none, RandR outputs
/// whose names begin with XWAYLAND. Its root window shows only its own clients' windows.
bool IsXwayland();

/// Also null under Wayland, whose X server shows us only a black screen.
std::unique_ptr<CScreen> OpenX11Screen();
std::unique_ptr<CCursorSource> OpenX11Cursor();
std::unique_ptr<CHotKeys> OpenX11HotKeys();
std::unique_ptr<CWindowFinder> OpenX11WindowFinder();
