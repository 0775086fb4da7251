/*
 * Negotiates a screen cast with the desktop portal and keeps its session open for as long as the
 * object lives. Open() connects to the bus and lets Run() go through the portal's steps in their
 * fixed order: create the session, select the sources, start, and fetch the PipeWire descriptor.
 * The steps fill the grant with node, descriptor and cursor mode, and the first that fails decides
 * the reason reported. Meanwhile a message filter on GDBus's thread notes whether the desktop
 * closes the session, which Closed() can then tell without running the context.
 */
#include "platform/portal/ScreenCastPortal.h"

#include <atomic>

#include <gio/gio.h>
#include <gio/gunixfdlist.h>

#include "platform/portal/PortalBus.h"
#include "platform/portal/PortalRequest.h"

namespace {

constexpr char kPortal[] = "org.freedesktop.portal.Desktop";
constexpr char kPortalPath[] = "/org/freedesktop/portal/desktop";
constexpr char kScreenCast[] = "org.freedesktop.portal.ScreenCast";
constexpr char kSession[] = "org.freedesktop.portal.Session";

// The portal's own numbers.
constexpr std::uint32_t kMonitor = 1;
constexpr std::uint32_t kWindow = 2;
constexpr std::uint32_t kCursorEmbedded = 2;
constexpr std::uint32_t kCursorMetadata = 4;
constexpr std::uint32_t kPersistUntilRevoked = 2;
/// Restore tokens came with version 4.
constexpr std::uint32_t kTokenVersion = 4;
constexpr int kCallTimeoutMs = 10'000;

/// A property of the screen-cast interface; nullopt when there is no portal to ask.
std::optional<std::uint32_t> CastProperty(GDBusConnection* bus, const char* name) {
    return PortalProperty(bus, kScreenCast, name);
}

}  // namespace

// Shared between GDBus's thread, which sets the flag, and the owner, which reads it; hence the
// atomic. The path is set before the filter is installed and does not change after.
struct CScreenCastPortal::SessionWatch {
    std::string path;
    std::atomic<bool> closed = false;
};

CScreenCastPortal::CScreenCastPortal(GMainContext* context, GDBusConnection* bus)
    : m_context(context), m_bus(bus) {}

std::unique_ptr<CScreenCastPortal> CScreenCastPortal::Open(const PortalOptions& options, ScreenLoss& why) {
    GMainContext* context = g_main_context_new();
    GDBusConnection* bus = ConnectToSessionBus(context);
    if (!bus) {
        g_main_context_unref(context);
        why = ScreenLoss::NoPortal;
        return nullptr;
    }
    // The portal takes over the context and the bus, so a failed Run() needs no cleanup here: the
    // destructor ends whatever had been set up.
    std::unique_ptr<CScreenCastPortal> portal(new CScreenCastPortal(context, bus));
    why = portal->Run(options);
    if (why != ScreenLoss::NoLoss) return nullptr;
    return portal;
}

CScreenCastPortal::~CScreenCastPortal() {
    // Read before the filter is removed, because removing it lets GDBus free the watch.
    const bool closed = ClosedByDesktop();
    if (m_watchId != 0) g_dbus_connection_remove_filter(m_bus, m_watchId);
    // A session that the desktop has already closed is not closed a second time.
    if (!m_session.empty() && !closed) ClosePortalSession(m_bus, m_session);
    g_dbus_connection_close_sync(m_bus, nullptr, nullptr);
    g_object_unref(m_bus);
    // Whatever the bus still had queued for us goes with the context.
    while (g_main_context_iteration(m_context, FALSE)) {
    }
    g_main_context_unref(m_context);
}

ScreenLoss CScreenCastPortal::Run(const PortalOptions& options) {
    // Doubles as the test for whether the portal is there at all.
    const std::optional<std::uint32_t> version = CastProperty(m_bus, "version");
    if (!version) return ScreenLoss::NoPortal;
    if (const ScreenLoss loss = CreateSession(); loss != ScreenLoss::NoLoss) return loss;
    // The watch needs the session's path, and has to be in place before Start(), where the user
    // may take minutes and the session may be closed meanwhile.
    WatchSession();
    if (const ScreenLoss loss = SelectSources(options, *version); loss != ScreenLoss::NoLoss) return loss;
    if (const ScreenLoss loss = Start(options); loss != ScreenLoss::NoLoss) return loss;
    return OpenRemote();
}

ScreenLoss CScreenCastPortal::CreateSession() {
    m_session = CreatePortalSession(m_context, m_bus, kScreenCast);
    return m_session.empty() ? ScreenLoss::NoPortal : ScreenLoss::NoLoss;
}

ScreenLoss CScreenCastPortal::SelectSources(const PortalOptions& options, std::uint32_t version) {
    // The modes are a bit mask, and metadata is preferred. With 7, bit 4 is set and the cursor
    // comes as metadata; with 3 only bit 2 matches and the compositor draws it into the picture;
    // with 1, or with no answer, no mode is asked for.
    const std::uint32_t cursorModes = CastProperty(m_bus, "AvailableCursorModes").value_or(0);
    m_grant.cursorAsMetadata = (cursorModes & kCursorMetadata) != 0;
    CPortalRequest request(m_context, m_bus);
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
    request.AddToken(builder);
    const std::uint32_t types = options.source == PortalSource::Window ? kWindow : kMonitor;
    g_variant_builder_add(&builder, "{sv}", "types", g_variant_new_uint32(types));
    g_variant_builder_add(&builder, "{sv}", "multiple", g_variant_new_boolean(FALSE));
    if (m_grant.cursorAsMetadata || (cursorModes & kCursorEmbedded) != 0) {
        g_variant_builder_add(
            &builder, "{sv}", "cursor_mode",
            g_variant_new_uint32(m_grant.cursorAsMetadata ? kCursorMetadata : kCursorEmbedded));
    }
    // Without a way to save the new token no permission is asked to persist, and a stored one is
    // not offered either. An empty stored token is left out.
    if (version >= kTokenVersion && options.saveToken) {
        g_variant_builder_add(&builder, "{sv}", "persist_mode", g_variant_new_uint32(kPersistUntilRevoked));
        const std::string token = options.loadToken ? options.loadToken() : std::string();
        if (!token.empty())
            g_variant_builder_add(&builder, "{sv}", "restore_token", g_variant_new_string(token.c_str()));
    }
    const std::optional<PortalReply> reply =
        request.Call(kScreenCast, "SelectSources", g_variant_new("(oa{sv})", m_session.c_str(), &builder));
    // No answer counts as a missing portal, while an answer other than success counts as the
    // user's refusal.
    if (!reply) return ScreenLoss::NoPortal;
    return reply->response == PortalReply::kSuccess ? ScreenLoss::NoLoss : ScreenLoss::Declined;
}

ScreenLoss CScreenCastPortal::Start(const PortalOptions& options) {
    CPortalRequest request(m_context, m_bus);
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
    request.AddToken(builder);
    // The chooser may stay on show for as long as the teacher thinks.
    const std::optional<PortalReply> reply =
        request.Call(kScreenCast, "Start", g_variant_new("(osa{sv})", m_session.c_str(), "", &builder),
                     CPortalRequest::kWaitForUser);
    if (!reply) return ScreenLoss::NoPortal;
    // The session may have been closed while the chooser was on show, even though the answer says
    // success.
    if (reply->response != PortalReply::kSuccess || ClosedByDesktop()) return ScreenLoss::Declined;
    const std::optional<std::uint32_t> node = reply->FirstStream();
    // A success that names no stream leaves nothing to record, so it is treated as a refusal.
    if (!node) return ScreenLoss::Declined;
    m_grant.node = *node;
    const std::string token = reply->String("restore_token");
    // Saved before the remote is opened, so the permission is kept even when that last step fails.
    if (!token.empty() && options.saveToken) options.saveToken(token);
    return ScreenLoss::NoLoss;
}

ScreenLoss CScreenCastPortal::OpenRemote() {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
    // The reply itself carries only an index; the descriptor travels beside it in this list.
    GUnixFDList* descriptors = nullptr;
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        m_bus, kPortal, kPortalPath, kScreenCast, "OpenPipeWireRemote",
        g_variant_new("(oa{sv})", m_session.c_str(), &builder), G_VARIANT_TYPE("(h)"), G_DBUS_CALL_FLAGS_NONE,
        kCallTimeoutMs, nullptr, &descriptors, nullptr, &error);
    g_clear_error(&error);
    if (!reply) return ScreenLoss::NoPortal;
    gint32 index = -1;
    g_variant_get(reply, "(h)", &index);
    g_variant_unref(reply);
    if (descriptors) {
        // The list hands out a duplicate, which the grant then owns, so the list can be released
        // straight away.
        m_grant.remote = CFileDescriptor(g_unix_fd_list_get(descriptors, index, nullptr));
        g_object_unref(descriptors);
    }
    // A reply that brought no usable descriptor fails like no reply.
    return m_grant.remote ? ScreenLoss::NoLoss : ScreenLoss::NoPortal;
}

// A filter sees each message on GDBus's own thread as it comes in, where a signal's handler would wait for
// somebody to run our context, on every frame.
void CScreenCastPortal::WatchSession() {
    const auto onMessage = [](GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer data) {
        auto* watch = static_cast<SessionWatch*>(data);
        if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_SIGNAL &&
            g_strcmp0(g_dbus_message_get_interface(message), kSession) == 0 &&
            g_strcmp0(g_dbus_message_get_member(message), "Closed") == 0 &&
            g_strcmp0(g_dbus_message_get_path(message), watch->path.c_str()) == 0)
            watch->closed = true;
        // Returning the message passes it on to the other filters and to the signal subscriptions;
        // null would swallow it, the portal's Response signals included.
        return message;
    };
    // GDBus owns the watch once the filter is added; the member is only a borrowed pointer, good
    // until the filter is removed.
    m_watch = new SessionWatch{.path = m_session};
    // GDBus frees the watch once no filter call can use it any more.
    m_watchId = g_dbus_connection_add_filter(m_bus, onMessage, m_watch,
                                             [](gpointer data) { delete static_cast<SessionWatch*>(data); });
    // The portal sends the signal to everyone who asked for it, and a filter asks for nothing.
    const std::string rule =
        std::string("type='signal',interface='") + kSession + "',member='Closed',path='" + m_session + "'";
    // Asked for after the filter is in place, so that a signal that follows at once is still seen.
    GVariant* reply =
        g_dbus_connection_call_sync(m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                    "org.freedesktop.DBus", "AddMatch", g_variant_new("(s)", rule.c_str()),
                                    nullptr, G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr);
    if (reply) g_variant_unref(reply);
}

bool CScreenCastPortal::ClosedByDesktop() const {
    // There is no watch yet when Open() fails before WatchSession(), and the destructor asks even
    // then.
    return m_watch && m_watch->closed;
}

bool CScreenCastPortal::Closed() {
    // A portal that went away takes its sessions with it.
    return ClosedByDesktop() || g_dbus_connection_is_closed(m_bus);
}
