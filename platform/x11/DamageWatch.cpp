#include "platform/x11/DamageWatch.h"

#include <X11/extensions/Xdamage.h>

#include <span>
#include <utility>

std::unique_ptr<CDamageWatch> CDamageWatch::Open(Display* display) {
    int firstEvent = 0, unused = 0;
    if (!XFixesQueryExtension(display, &unused, &unused) ||
        !XDamageQueryExtension(display, &firstEvent, &unused)) {
        return nullptr;
    }
    return std::make_unique<CDamageWatch>(display, firstEvent + XDamageNotify);
}

CDamageWatch::CDamageWatch(Display* display, int notifyEvent)
    : m_display(display),
      m_notifyEvent(notifyEvent),
      m_damage(XDamageCreate(display, DefaultRootWindow(display), XDamageReportNonEmpty)),
      m_region(XFixesCreateRegion(display, nullptr, 0)) {}

CDamageWatch::~CDamageWatch() {
    XFixesDestroyRegion(m_display, m_region);
    XDamageDestroy(m_display, m_damage);
    XFlush(m_display);
}

void CDamageWatch::TakeChanges(std::vector<Rect>& boxes) {
    if (!std::exchange(m_drawnOn, false)) return;
    XDamageSubtract(m_display, m_damage, None, m_region);
    int count = 0;
    const Handle<XRectangle, XFree> found(XFixesFetchRegion(m_display, m_region, &count));
    for (const XRectangle& box : std::span(found.get(), found ? count : 0)) {
        boxes.push_back({box.x, box.y, box.x + box.width, box.y + box.height});
    }
}
