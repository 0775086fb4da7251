#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <gio/gio.h>

/// A session bus connection of our own, whose signals come to `context`, and which nothing else in the
/// program can close under us. Null without a bus.
GDBusConnection* ConnectToSessionBus(GMainContext* context);

/// A number property of one of the desktop portal's interfaces; nullopt when the portal lacks it.
std::optional<std::uint32_t> PortalProperty(GDBusConnection* bus, const char* interface, const char* name);

/// A new session of that portal interface; empty when the portal made none.
std::string CreatePortalSession(GMainContext* context, GDBusConnection* bus, const char* interface);
/// Ends a session that the portal made.
void ClosePortalSession(GDBusConnection* bus, const std::string& session);
