/*
 * Binds function keys through the desktop's global-shortcuts portal and hands their presses to the
 * UI thread. Opening runs on the caller's thread: it creates a session, subscribes to Activated
 * and binds the keys, and only then starts the listener, which runs the GLib context from there
 * on. A press goes from OnActivated into a locked queue and is announced on an eventfd, so that
 * the UI thread can wait on a descriptor and then collect the keys.
 */
#include "platform/portal/PortalHotKeys.h"

#include <sys/eventfd.h>

#include <mutex>
#include <set>
#include <thread>

#include "platform/portal/PortalBus.h"
#include "platform/portal/PortalRequest.h"
#include "platform/posix/FileDescriptor.h"

namespace {

constexpr char kPortal[] = "org.freedesktop.portal.Desktop";
constexpr char kShortcuts[] = "org.freedesktop.portal.GlobalShortcuts";

/// Shortcuts go by a name of ours, "F8", which is also the trigger we ask for.
std::string ShortcutName(int functionKey) {
    return "F" + std::to_string(functionKey);
}

// Undoes ShortcutName(): "F8" gives 8. A name without the leading F, or with no number after it,
// gives 0.
int FunctionKeyOf(const char* shortcut) {
    const std::string name(shortcut);
    return name.size() > 1 && name[0] == 'F' ? std::atoi(name.c_str() + 1) : 0;
}

/// The portal session, and a thread that takes its Activated signals while the UI thread goes on.
class CPortalHotKeys final : public CHotKeys {
public:
    // Takes over the caller's references to the context and the bus, which the destructor
    // releases.
    CPortalHotKeys(GMainContext* context, GDBusConnection* bus)
        : m_context(context),
          m_bus(bus),
          m_pressed(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
          m_loop(g_main_loop_new(context, FALSE)) {}

    ~CPortalHotKeys() override {
        // The listener uses the context, the queue and the bound keys, so it has to end before
        // they go. After a failed Open() there is no thread to join.
        if (m_listener.joinable()) {
            g_main_loop_quit(m_loop);
            m_listener.join();
        }
        if (m_activatedWatch != 0) g_dbus_connection_signal_unsubscribe(m_bus, m_activatedWatch);
        if (!m_session.empty()) ClosePortalSession(m_bus, m_session);
        g_dbus_connection_close_sync(m_bus, nullptr, nullptr);
        g_object_unref(m_bus);
        // Callbacks that the bus had already queued in the context are run out before the context
        // is released.
        while (g_main_context_iteration(m_context, FALSE)) {
        }
        g_main_loop_unref(m_loop);
        g_main_context_unref(m_context);
    }
    CPortalHotKeys(const CPortalHotKeys&) = delete;
    CPortalHotKeys& operator=(const CPortalHotKeys&) = delete;

    [[nodiscard]] bool Open(const std::vector<PortalHotKey>& keys) {
        // A failure here leaves the object half open, and the destructor copes: it skips the
        // thread, the subscription and the session where they are not set.
        if (!m_pressed || !PortalProperty(m_bus, kShortcuts, "version") || !CreateSession()) return false;
        // Subscribed before binding, so that a press just after the portal's answer waits in the
        // context until the listener runs it. One dispatched while Bind() still waits finds no
        // bound keys and is dropped.
        WatchActivated();
        // A refusal does not fail Open(): the set of bound keys stays empty and RegisterHotKey()
        // says no to each key.
        Bind(keys);
        m_listener = std::thread([this] {
            g_main_context_push_thread_default(m_context);
            g_main_loop_run(m_loop);
            g_main_context_pop_thread_default(m_context);
        });
        return true;
    }

    // The session is this process's own: a recorder that stands still keeps its own, and acts on nothing
    // once it finds that it has been replaced.
    void TakeOverFrom(int) override {}

    bool RegisterHotKey(int functionKey) override { return m_bound.contains(functionKey); }

    int Descriptor() const override { return m_pressed.Get(); }

    std::vector<int> TakePressed() override {
        eventfd_t count = 0;
        // The counter is cleared before the queue is emptied, the reverse of OnActivated(). A key
        // pushed in between is taken now and leaves the descriptor readable, which costs one later
        // call with an empty result; the other order could leave a key queued with nothing to
        // announce it. The read does not block when the count is 0.
        [[maybe_unused]] const int read = eventfd_read(m_pressed.Get(), &count);
        const std::scoped_lock locked(m_lock);
        return std::exchange(m_queue, {});
    }

private:
    bool CreateSession() {
        m_session = CreatePortalSession(m_context, m_bus, kShortcuts);
        return !m_session.empty();
    }

    /// The desktop may show its confirmation for as long as the user thinks.
    void Bind(const std::vector<PortalHotKey>& keys) {
        CPortalRequest request(m_context, m_bus);
        GVariantBuilder shortcuts;
        g_variant_builder_init(&shortcuts, G_VARIANT_TYPE("a(sa{sv})"));
        for (const PortalHotKey& key : keys) {
            GVariantBuilder details;
            g_variant_builder_init(&details, G_VARIANT_TYPE_VARDICT);
            g_variant_builder_add(&details, "{sv}", "description",
                                  g_variant_new_string(key.description.c_str()));
            g_variant_builder_add(&details, "{sv}", "preferred_trigger",
                                  g_variant_new_string(ShortcutName(key.functionKey).c_str()));
            // Passing the builder for a{sv} also ends it, so each key needs a fresh one.
            g_variant_builder_add(&shortcuts, "(sa{sv})", ShortcutName(key.functionKey).c_str(), &details);
        }
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
        request.AddToken(options);
        const std::optional<PortalReply> reply =
            request.Call(kShortcuts, "BindShortcuts",
                         g_variant_new("(oa(sa{sv})sa{sv})", m_session.c_str(), &shortcuts, "", &options),
                         CPortalRequest::kWaitForUser);
        if (!reply || reply->response != PortalReply::kSuccess || !reply->results) return;
        GVariant* bound = g_variant_lookup_value(reply->results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})"));
        if (!bound) return;
        GVariantIter iter;
        g_variant_iter_init(&iter, bound);
        const gchar* name = nullptr;
        GVariant* details = nullptr;
        // The name is borrowed from the bound list, while the details come with a reference of
        // their own that has to be dropped on each turn.
        while (g_variant_iter_next(&iter, "(&s@a{sv})", &name, &details)) {
            m_bound.insert(FunctionKeyOf(name));
            g_variant_unref(details);
        }
        g_variant_unref(bound);
    }

    void WatchActivated() {
        // GDBus delivers a signal to the context that was the thread's default when it was
        // subscribed, so ours is pushed just for this call.
        g_main_context_push_thread_default(m_context);
        m_activatedWatch =
            g_dbus_connection_signal_subscribe(m_bus, kPortal, kShortcuts, "Activated", nullptr, nullptr,
                                               G_DBUS_SIGNAL_FLAGS_NONE, OnActivated, this, nullptr);
        g_main_context_pop_thread_default(m_context);
    }

    /// On the listener's thread.
    static void OnActivated(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                            GVariant* parameters, gpointer data) {
        auto* self = static_cast<CPortalHotKeys*>(data);
        const gchar* session = nullptr;
        const gchar* shortcut = nullptr;
        g_variant_get(parameters, "(&o&sta{sv})", &session, &shortcut, nullptr, nullptr);
        const int key = FunctionKeyOf(shortcut);
        // The subscription names no object path or session, so the session is compared here.
        if (self->m_session != session || !self->m_bound.contains(key)) return;
        {
            const std::scoped_lock locked(self->m_lock);
            self->m_queue.push_back(key);
        }
        // Written after the push, so that a reader woken by it finds the key in the queue.
        eventfd_write(self->m_pressed.Get(), 1);
    }

    GMainContext* m_context;
    GDBusConnection* m_bus;
    CFileDescriptor m_pressed;
    GMainLoop* m_loop;
    std::string m_session;
    /// Written before the listener starts, and only read after, as is the session.
    std::set<int> m_bound;
    unsigned m_activatedWatch = 0;
    std::thread m_listener;
    /// The listener adds, the UI thread takes.
    std::mutex m_lock;
    std::vector<int> m_queue;
};

}  // namespace

std::unique_ptr<CHotKeys> OpenPortalHotKeys(const std::vector<PortalHotKey>& keys) {
    GMainContext* context = g_main_context_new();
    GDBusConnection* bus = ConnectToSessionBus(context);
    if (!bus) {
        g_main_context_unref(context);
        return nullptr;
    }
    // From here the object owns the context and the bus, and a failed Open() releases both through
    // its destructor.
    auto hotKeys = std::make_unique<CPortalHotKeys>(context, bus);
    if (!hotKeys->Open(keys)) return nullptr;
    return hotKeys;
}
