/*
 * Makes a portal call look synchronous. The constructor works out the request object's path and
 * subscribes to its Response; Call() then sends the method and runs the context until OnResponse()
 * has stored the reply, the time is up or the bus closes. The caller has to put the token into the
 * call's options with AddToken(), or the answer arrives on a path that nobody watches.
 */
#include "platform/portal/PortalRequest.h"

#include <atomic>

namespace {

constexpr char kPortal[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";

/// ":1.42" becomes "1_42", as the portal names its request objects.
std::string SenderPart(GDBusConnection* bus) {
    std::string name = g_dbus_connection_get_unique_name(bus);
    if (!name.empty() && name.front() == ':') name.erase(0, 1);
    for (char& letter : name) {
        if (letter == '.') letter = '_';
    }
    return name;
}

std::string NextToken() {
    // Counted across the whole process, so that two requests on one connection do not share a
    // path.
    static std::atomic<unsigned> count = 0;
    return "orvex" + std::to_string(++count);
}

gboolean StopWaiting(gpointer timedOut) {
    *static_cast<bool*>(timedOut) = true;
    return G_SOURCE_REMOVE;
}

}  // namespace

std::string PortalReply::String(const char* key) const {
    const gchar* value = nullptr;
    // The value found is borrowed from the results; returning it copies it into the string.
    if (results &&
        (g_variant_lookup(results, key, "&s", &value) || g_variant_lookup(results, key, "&o", &value)))
        return value;
    return {};
}

std::optional<std::uint32_t> PortalReply::FirstStream() const {
    GVariant* streams =
        results ? g_variant_lookup_value(results, "streams", G_VARIANT_TYPE("a(ua{sv})")) : nullptr;
    if (!streams) return std::nullopt;
    std::optional<std::uint32_t> node;
    // A list without streams gives nullopt, just as a missing one does.
    if (g_variant_n_children(streams) > 0) {
        GVariant* first = g_variant_get_child_value(streams, 0);
        std::uint32_t id = 0;
        g_variant_get_child(first, 0, "u", &id);
        node = id;
        g_variant_unref(first);
    }
    g_variant_unref(streams);
    return node;
}

CPortalRequest::CPortalRequest(GMainContext* context, GDBusConnection* bus)
    : m_context(context), m_bus(bus), m_token(NextToken()) {
    // Sender ":1.42" and token "orvex3" give /org/freedesktop/portal/desktop/request/1_42/orvex3.
    m_path = std::string(kPortalPath) + "/request/" + SenderPart(bus) + "/" + m_token;
    // The response has to be delivered to the context that Call() runs, whichever thread that is.
    g_main_context_push_thread_default(m_context);
    m_watch = g_dbus_connection_signal_subscribe(m_bus, kPortal, "org.freedesktop.portal.Request", "Response",
                                                 m_path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                 OnResponse, this, nullptr);
    g_main_context_pop_thread_default(m_context);
}

CPortalRequest::~CPortalRequest() {
    g_dbus_connection_signal_unsubscribe(m_bus, m_watch);
}

void CPortalRequest::AddToken(GVariantBuilder& options) const {
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(m_token.c_str()));
}

void CPortalRequest::OnResponse(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                                GVariant* parameters, gpointer self) {
    std::uint32_t response = 0;
    GVariant* results = nullptr;
    // The reference to the results passes to the PortalReply, which drops it.
    g_variant_get(parameters, "(u@a{sv})", &response, &results);
    static_cast<CPortalRequest*>(self)->m_reply.emplace(response, results);
}

std::optional<PortalReply> CPortalRequest::Call(const char* interface, const char* method,
                                                GVariant* arguments, std::chrono::milliseconds wait) {
    GError* error = nullptr;
    GVariant* handle = g_dbus_connection_call_sync(m_bus, kPortal, kPortalPath, interface, method, arguments,
                                                   G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE,
                                                   static_cast<int>(kWaitForCall.count()), nullptr, &error);
    g_clear_error(&error);
    if (!handle) return std::nullopt;
    g_variant_unref(handle);

    bool timedOut = false;
    GSource* timer = g_timeout_source_new(static_cast<guint>(wait.count()));
    g_source_set_callback(timer, StopWaiting, &timedOut, nullptr);
    g_source_attach(timer, m_context);
    // Each turn blocks until something happens in the context; the timer is attached there to end
    // the wait when no answer comes.
    while (!m_reply && !timedOut && !g_dbus_connection_is_closed(m_bus))
        g_main_context_iteration(m_context, TRUE);
    // The timer points at a local variable, so it must be gone before the function returns.
    g_source_destroy(timer);
    g_source_unref(timer);
    // The member still counts as set after the move, with null results, so a request serves one
    // call only.
    return std::move(m_reply);
}
