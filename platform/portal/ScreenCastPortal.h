#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/portal/PortalBackend.h"
#include "platform/posix/FileDescriptor.h"

struct _GDBusConnection;
struct _GMainContext;

/// What the desktop granted: a PipeWire remote that holds the shared screen as one node.
struct CastGrant {
    CFileDescriptor remote;
    std::uint32_t node = 0;
    /// The cursor comes as metadata beside the picture, not drawn into it.
    bool cursorAsMetadata = false;
};

/// One screen-cast session with the desktop's portal, over a D-Bus connection of its own; the session ends
/// with the object. The UI thread opens it; then any one thread at a time may ask Closed().
class CScreenCastPortal {
public:
    /// Blocks while the desktop's chooser is on show. Null, with the reason, when nothing was granted.
    static std::unique_ptr<CScreenCastPortal> Open(const PortalOptions& options, ScreenLoss& why);
    ~CScreenCastPortal();
    CScreenCastPortal(const CScreenCastPortal&) = delete;
    CScreenCastPortal& operator=(const CScreenCastPortal&) = delete;

    CastGrant& Grant() { return m_grant; }
    /// Whether the desktop ended the session, as when the user stops sharing from its own indicator.
    bool Closed();

private:
    CScreenCastPortal(_GMainContext* context, _GDBusConnection* bus);

    [[nodiscard]] ScreenLoss Run(const PortalOptions& options);
    [[nodiscard]] ScreenLoss CreateSession();
    [[nodiscard]] ScreenLoss SelectSources(const PortalOptions& options, std::uint32_t version);
    [[nodiscard]] ScreenLoss Start(const PortalOptions& options);
    [[nodiscard]] ScreenLoss OpenRemote();
    void WatchSession();
    bool ClosedByDesktop() const;

    _GMainContext* m_context;
    _GDBusConnection* m_bus;
    std::string m_session;
    /// Written on GDBus's own thread, so that Closed() needs no loop run for it.
    struct SessionWatch;
    SessionWatch* m_watch = nullptr;
    unsigned m_watchId = 0;
    CastGrant m_grant;
};
