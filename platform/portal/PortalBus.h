#pragma once

#include <cstdint>
#include <optional>

#include <gio/gio.h>

/// A session bus connection of our own, whose signals come to the context that is the thread's default
/// while it opens, and which nothing else in the program can close under us. Null without a bus.
GDBusConnection* ConnectToSessionBus();

/// A number property of one of the desktop portal's interfaces; nullopt when the portal lacks it.
std::optional<std::uint32_t> PortalProperty(GDBusConnection* bus, const char* interface, const char* name);
