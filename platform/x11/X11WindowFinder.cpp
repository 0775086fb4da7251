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

    Rect ShownBounds(std::uintptr_t window) override {
        if (m_display.IsBroken()) return {};
        const Window outermost = Outermost(static_cast<Window>(window));
        XWindowAttributes attributes{};
        if (outermost == None || !XGetWindowAttributes(m_display.get(), outermost, &attributes) ||
            attributes.map_state != IsViewable) {
            return {};
        }
        // A child of the root lies where its border begins.
        const int border = 2 * attributes.border_width;
        return Rect{0, 0, attributes.width + border, attributes.height + border}.Moved(attributes.x,
                                                                                       attributes.y);
    }

private:
    /// The window itself, or the frame that the window manager has put it in: its ancestor below the root.
    /// None when it has gone.
    Window Outermost(Window window) const {
        while (window != None) {
            Window root = None, parent = None;
            Window* children = nullptr;
            unsigned int count = 0;
            const int found = XQueryTree(m_display.get(), window, &root, &parent, &children, &count);
            const Handle<Window, XFree> owned(children);
            if (!found) return None;
            if (parent == root) return window;
            window = parent;
        }
        return None;
    }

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
