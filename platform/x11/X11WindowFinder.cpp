#include "platform/x11/Connection.h"
#include "platform/x11/X11Backend.h"

namespace {

class CX11WindowFinder final : public CWindowFinder {
public:
    explicit CX11WindowFinder(Connection display)
        : m_display(std::move(display)),
          m_root(DefaultRootWindow(m_display.get())),
          m_wmState(XInternAtom(m_display.get(), "WM_STATE", False)) {}

    Rect WindowAt(Point point) override {
        if (m_display.IsBroken()) return {};
        const Window outermost = ChildAt(m_root, point);
        Window innermost = m_root;
        bool inClient = false;
        for (Window window = outermost; window != None; window = ChildAt(window, point)) {
            innermost = window;
            inClient = inClient || IsClient(window);
        }
        // A window manager builds its frame from small windows that mean nothing to the user.
        return Bounds(inClient || outermost == None ? innermost : outermost);
    }

private:
    Window ChildAt(Window parent, Point point) const {
        Window child = None;
        Point inside;
        XTranslateCoordinates(m_display.get(), m_root, parent, point.x, point.y, &inside.x, &inside.y,
                              &child);
        return child;
    }

    /// Whether this is a program's top-level window, which the window manager has marked.
    bool IsClient(Window window) const {
        int count = 0;
        const Handle<Atom, XFree> properties(XListProperties(m_display.get(), window, &count));
        return properties && std::count(properties.get(), properties.get() + count, m_wmState) > 0;
    }

    /// Empty for a window that has gone meanwhile.
    Rect Bounds(Window window) const {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(m_display.get(), window, &attributes)) return {};
        Window child = None;
        Point corner;
        XTranslateCoordinates(m_display.get(), window, m_root, 0, 0, &corner.x, &corner.y, &child);
        return Rect{0, 0, attributes.width, attributes.height}.Moved(corner.x, corner.y);
    }

    Connection m_display;
    Window m_root;
    Atom m_wmState;
};

}  // namespace

std::unique_ptr<CWindowFinder> OpenX11WindowFinder() {
    Connection display = OpenConnection();
    return display ? std::make_unique<CX11WindowFinder>(std::move(display)) : nullptr;
}
