/*
 * Asks RandR for the active monitors, picks one and clips it to the given screen. Each step that
 * fails falls back to the whole screen, so callers need no error path.
 */
#include "platform/x11/PrimaryMonitor.h"

#include <X11/extensions/Xrandr.h>

#include <memory>
#include <span>

namespace {

// Monitors came with RandR 1.5; an older server has one picture for the whole screen.
constexpr int kMonitorsMajor = 1;
constexpr int kMonitorsMinor = 5;

bool HasMonitors(Display* display) {
    int unused = 0;
    int major = 0;
    int minor = 0;
    // The minor number counts only within the same major: 1.4 is too old, while 2.0 passes
    // although its 0 is below 5.
    return XRRQueryExtension(display, &unused, &unused) && XRRQueryVersion(display, &major, &minor) &&
           (major > kMonitorsMajor || (major == kMonitorsMajor && minor >= kMonitorsMinor));
}

struct MonitorsDeleter {
    void operator()(XRRMonitorInfo* monitors) const { XRRFreeMonitors(monitors); }
};

}  // namespace

Rect PrimaryMonitor(Display* display, const Rect& screen) {
    if (!HasMonitors(display)) return screen;
    int count = 0;
    const std::unique_ptr<XRRMonitorInfo, MonitorsDeleter> list(
        XRRGetMonitors(display, DefaultRootWindow(display), True, &count));
    if (!list || count <= 0) return screen;
    const std::span monitors(list.get(), static_cast<std::size_t>(count));
    // Stands unless the loop finds a primary monitor.
    const XRRMonitorInfo* chosen = &monitors.front();
    for (const XRRMonitorInfo& monitor : monitors) {
        if (monitor.primary) {
            chosen = &monitor;
            break;
        }
    }
    // A 1920x1080 monitor at (1920, 0) on a 3840x1080 screen gives {1920, 0, 3840, 1080}.
    const Rect shown =
        Rect{0, 0, chosen->width, chosen->height}.Moved(chosen->x, chosen->y).Intersected(screen);
    // The caller's screen size may be older than the monitor list, and then the two need not
    // overlap.
    return shown.IsEmpty() ? screen : shown;
}
