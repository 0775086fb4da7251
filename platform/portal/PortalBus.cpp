/*
 * Reaches the desktop portal over D-Bus with calls that block: it opens a connection to the
 * session bus, reads number properties, and makes and closes sessions. The caller passes the
 * connection to the other functions and keeps the session's handle, which is the object path that
 * ClosePortalSession calls. Errors are dropped, and a failed call yields null, nullopt or an empty
 * string.
 */
#include "platform/portal/PortalBus.h"

#include "platform/portal/PortalRequest.h"

namespace {

constexpr char kPortal[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kSession[] = "org.freedesktop.portal.Session";
constexpr int kCallTimeoutMs = 10'000;

}  // namespace

std::optional<std::uint32_t> PortalProperty(GDBusConnection* bus, const char* interface, const char* name) {
    GError* error = nullptr;
    // Blocks for ten seconds at most; a reply of another type than (v) counts as an error too.
    GVariant* reply =
        g_dbus_connection_call_sync(bus, kPortal, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
                                    g_variant_new("(ss)", interface, name), G_VARIANT_TYPE("(v)"),
                                    G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, &error);
    if (!reply) {
        g_clear_error(&error);
        return std::nullopt;
    }
    GVariant* value = nullptr;
    // Unpacking gives a reference of our own to the inner value, so it is released as well as the
    // reply.
    g_variant_get(reply, "(v)", &value);
    std::optional<std::uint32_t> result;
    // g_variant_get_uint32 requires this very type; a property of another type yields nullopt.
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) result = g_variant_get_uint32(value);
    g_variant_unref(value);
    g_variant_unref(reply);
    return result;
}

GDBusConnection* ConnectToSessionBus(GMainContext* context) {
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!address) {
        g_clear_error(&error);
        return nullptr;
    }
    // The context is the thread's default only while the connection is made; the pop must follow
    // on the same thread, on failure too.
    g_main_context_push_thread_default(context);
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    g_main_context_pop_thread_default(context);
    g_free(address);
    g_clear_error(&error);
    // With exit-on-close set, losing the bus would end the whole process.
    if (bus) g_dbus_connection_set_exit_on_close(bus, FALSE);
    return bus;
}

std::string CreatePortalSession(GMainContext* context, GDBusConnection* bus, const char* interface) {
    CPortalRequest request(context, bus);
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    request.AddToken(options);
    // The request and the session live under different object paths, so one token can name both.
    g_variant_builder_add(&options, "{sv}", "session_handle_token",
                          g_variant_new_string(request.Token().c_str()));
    // g_variant_new uses up the builder, so every option has to be in it by now.
    const std::optional<PortalReply> reply =
        request.Call(interface, "CreateSession", g_variant_new("(a{sv})", &options));
    return reply && reply->response == PortalReply::kSuccess ? reply->String("session_handle")
                                                             : std::string();
}

void ClosePortalSession(GDBusConnection* bus, const std::string& session) {
    // The outcome is not reported: a session that is already gone needs no closing.
    GVariant* reply =
        g_dbus_connection_call_sync(bus, kPortal, session.c_str(), kSession, "Close", nullptr, nullptr,
                                    G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr);
    if (reply) g_variant_unref(reply);
}
