/*
 * Turns the server's damage reports for the root window into rectangles. An event only raises a
 * flag, and TakeChanges lowers it and fetches what has gathered, so events must be handed in
 * first. The watch keeps a reference to its connection, which must outlive it.
 */
#include "platform/x11/DamageWatch.h"

#include <X11/extensions/Xdamage.h>

#include <span>
#include <utility>

std::unique_ptr<CDamageWatch> CDamageWatch::Open(const Connection& connection) {
    Display* display = connection.get();
    int firstEvent = 0, unused = 0;
    if (!XFixesQueryExtension(display, &unused, &unused) ||
        !XDamageQueryExtension(display, &firstEvent, &unused)) {
        return nullptr;
    }
    // The server assigns each extension its event numbers at run time, so the type to compare with
    // is an offset from that base.
    return std::make_unique<CDamageWatch>(connection, firstEvent + XDamageNotify);
}

CDamageWatch::CDamageWatch(const Connection& connection, int notifyEvent)
    : m_connection(connection),
      m_display(connection.get()),
      m_notifyEvent(notifyEvent),
      m_damage(XDamageCreate(m_display, DefaultRootWindow(m_display), XDamageReportNonEmpty)),
      m_region(XFixesCreateRegion(m_display, nullptr, 0)) {}

// A server that has gone has taken its resources with it.
CDamageWatch::~CDamageWatch() {
    if (m_connection.IsBroken()) return;
    XFixesDestroyRegion(m_display, m_region);
    XDamageDestroy(m_display, m_damage);
    XFlush(m_display);
}

void CDamageWatch::TakeChanges(std::vector<Rect>& boxes) {
    // The flag starts out true, so the first call asks the server without waiting for an event.
    if (!std::exchange(m_drawnOn, false) || m_connection.IsBroken()) return;
    // Moves the gathered damage into the region and leaves it empty. Without this no further event
    // would come, since one is sent only when the damage goes from empty to non-empty.
    XDamageSubtract(m_display, m_damage, None, m_region);
    int count = 0;
    const Handle<XRectangle, XFree> found(XFixesFetchRegion(m_display, m_region, &count));
    for (const XRectangle& box : std::span(found.get(), found ? count : 0)) {
        // X gives a corner and a size, Rect wants two corners: 30x40 at (10, 20) becomes {10, 20,
        // 40, 60}.
        boxes.push_back({box.x, box.y, box.x + box.width, box.y + box.height});
    }
}
