#pragma once

// The Wayland backend: the screen through the desktop's screen-cast portal and a PipeWire stream of our
// own. Only main and host code open it; everyone else sees CScreen and CCursorSource.

#include <functional>
#include <memory>
#include <string>

#include "platform/Cursor.h"
#include "platform/Screen.h"

/// What the desktop's chooser offers.
enum class PortalSource {
    Monitor,
    Window,
};

struct PortalOptions {
    PortalSource source = PortalSource::Monitor;
    /// The permission that the desktop gave last time, empty when none; and where a new one goes. Without
    /// `saveToken` the desktop is asked to forget the choice when the cast ends.
    std::function<std::string()> loadToken;
    std::function<void(const std::string&)> saveToken;
};

/// A cast of the screen, opened by BeginCapture() and closed by EndCapture(); a Bounds() before the first
/// capture opens one only to see the size. The cursor comes from the same stream, as the compositor's
/// metadata, and is valid as long as the screen; where the compositor offers only a cursor drawn into the
/// picture, it has no shape.
class CPortalScreen : public CScreen {
public:
    virtual CCursorSource& Cursor() = 0;
    /// The whole screen as it is now, for a window that shows it still, since the X server shows only
    /// black: from a cast opened for it, beside a running one, whose latest picture stands in where the
    /// desktop grants no second. Empty when the desktop gives none. Only the thread that records asks.
    virtual FrameView Still(Bytes& storage) = 0;
    /// What the next casts show. A window is asked of the desktop's chooser at once, and kept until the
    /// monitor is asked for again; false, with the monitor kept, when none was given. The thread that
    /// records asks, while no recording runs.
    [[nodiscard]] virtual bool UseSource(PortalSource source) = 0;
};

std::unique_ptr<CPortalScreen> OpenPortalScreen(PortalOptions options);
