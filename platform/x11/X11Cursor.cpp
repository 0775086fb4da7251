#include "platform/arrow/StandardArrow.h"
#include "platform/x11/Connection.h"
#include "platform/x11/X11Backend.h"
// Needs Xlib's types.
#include <X11/extensions/Xfixes.h>

namespace {

constexpr std::uint64_t kArrowSerial = 1;

class CX11Cursor final : public CCursorSource {
public:
    explicit CX11Cursor(Connection display) : m_display(std::move(display)) {
        int unused = 0;
        m_canAsk = XFixesQueryExtension(m_display.get(), &unused, &unused);
    }

    // Where the server has gone, the cursor stays where it was last seen.
    Point GetCursorPos() override {
        if (m_display.IsBroken()) return m_position;
        Window root = 0, child = 0;
        Point inWindow;
        unsigned buttons = 0;
        XQueryPointer(m_display.get(), DefaultRootWindow(m_display.get()), &root, &child, &m_position.x,
                      &m_position.y, &inWindow.x, &inWindow.y, &buttons);
        return m_position;
    }

    const CursorImage& GetCursorHandle() override {
        if (!m_canAsk) return m_arrow;
        if (m_display.IsBroken()) return m_shape;
        // The only events that this connection asked for are changes of shape.
        ForEachEvent(m_display.get(), [this](const XEvent&) { m_stale = true; });
        if (m_stale) FetchShape();
        return m_shape;
    }

    const CursorImage& GetArrow() override { return m_arrow; }

private:
    void FetchShape() {
        m_stale = false;
        // Asked for at the first use, so that a recorder that is merely open collects no events.
        XFixesSelectCursorInput(m_display.get(), DefaultRootWindow(m_display.get()),
                                XFixesDisplayCursorNotifyMask);
        const Handle<XFixesCursorImage, XFree> image(XFixesGetCursorImage(m_display.get()));
        if (!image) return;
        m_shape.serial = kArrowSerial + 1 + image->cursor_serial;
        m_shape.width = image->width;
        m_shape.height = image->height;
        m_shape.hotSpot = {image->xhot, image->yhot};
        m_shape.pixels.assign(image->pixels, image->pixels + image->width * image->height);
    }

    Connection m_display;
    bool m_canAsk = false;
    bool m_stale = true;
    Point m_position;
    const CursorImage m_arrow = DrawStandardArrow();
    CursorImage m_shape = m_arrow;
};

}  // namespace

std::unique_ptr<CCursorSource> OpenX11Cursor() {
    Connection display = OpenConnection();
    return display ? std::make_unique<CX11Cursor>(std::move(display)) : nullptr;
}
