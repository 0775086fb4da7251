#pragma once

#include <vector>

#include "platform/x11/Connection.h"
#include "shared/Rect.h"

/// Has the server collect the boxes that are drawn on. It sends one event when there are any, so a
/// still screen costs no request at all.
class CDamageWatch {
public:
    /// Null when the server lacks the Damage or the Fixes extension.
    static std::unique_ptr<CDamageWatch> Open(const Connection& connection);

    CDamageWatch(const Connection& connection, int notifyEvent);
    CDamageWatch(const CDamageWatch&) = delete;
    CDamageWatch& operator=(const CDamageWatch&) = delete;
    ~CDamageWatch();

    void OnEvent(const XEvent& event) { m_drawnOn |= event.type == m_notifyEvent; }
    void TakeChanges(std::vector<Rect>& boxes);

private:
    const Connection& m_connection;
    Display* m_display;
    int m_notifyEvent;
    XID m_damage;
    XID m_region;
    bool m_drawnOn = true;
};
