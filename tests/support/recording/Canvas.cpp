/*
 * Paints test pictures on the root window, or on a desktop-type window of its own under Xwayland.
 * Show() draws into a pixmap as large as the screen, makes that the window's background and clears
 * the area, so the server itself copies the pixels and can repaint them later. Fill() sets a plain
 * background colour instead and leaves the pixmap alone. Both wait for the server before they
 * return.
 */
#include "tests/support/recording/Canvas.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <bit>

#include "platform/x11/Connection.h"
#include "platform/x11/X11Backend.h"

namespace {

// Scales an 8-bit channel to the place and width of a visual's mask. For mask 0xF800 the bit width
// is 16, so 0xFF becomes 0xFF0000, then 0xFF00, and the mask leaves 0xF800. Shifting left first
// also serves masks narrower than 8 bits: 0x1F turns 0xFF into 0x1F.
unsigned long ToMask(std::uint32_t channel, unsigned long mask) {
    return (channel & 0xFFUL) << std::bit_width(mask) >> 8 & mask;
}

/// Under Wayland the compositor shows no root window, so the pictures go into a window of the desktop's
/// own kind, which it keeps behind all others, over the whole screen.
Window OpenDesktopWindow(Display* display, const ::Screen* screen) {
    XSetWindowAttributes attributes{};
    // Selected before the window is mapped; otherwise the wait below could miss its event and
    // never end.
    attributes.event_mask = ExposureMask;
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), 0, 0, screen->width, screen->height, 0,
                      CopyFromParent, InputOutput, CopyFromParent, CWEventMask, &attributes);
    const Atom type = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
    Atom desktop = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DESKTOP", False);
    // Set before mapping, which is when a window manager reads the type. Format 32 takes an array
    // of longs, which is what an Atom is.
    XChangeProperty(display, window, type, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&desktop), 1);
    XMapWindow(display, window);
    XEvent event;
    XWindowEvent(display, window, ExposureMask, &event);
    return window;
}

}  // namespace

// The members are initialised in this order, and each one uses those above it.
struct CCanvas::X11 {
    Connection connection = OpenConnection();
    Display* display = connection.get();
    ::Screen* screen = DefaultScreenOfDisplay(display);
    Window window = IsXwayland() ? OpenDesktopWindow(display, screen) : DefaultRootWindow(display);
    // As the window's background, the server repaints it wherever a window over it goes away.
    Pixmap background = XCreatePixmap(display, window, screen->width, screen->height, screen->root_depth);
};

CCanvas::CCanvas() : m_x11(std::make_unique<X11>()) {
    // A new pixmap has undefined contents, so all of it is painted black first.
    Show(Picture::Filled(Screen().width, Screen().height, 0));
}

CCanvas::~CCanvas() = default;

Area CCanvas::Screen() const {
    return {0, 0, m_x11->screen->width, m_x11->screen->height};
}

void CCanvas::Show(const Picture& picture, int x, int y) {
    Visual* visual = m_x11->screen->root_visual;
    std::vector<char> data(picture.pixels.size() * 4);
    // XFree releases only the image structure. XDestroyImage would also free the pixels, which
    // belong to the vector.
    const Handle<XImage, XFree> image(XCreateImage(m_x11->display, visual, m_x11->screen->root_depth, ZPixmap,
                                                   0, data.data(), picture.width, picture.height, 32, 0));
    for (int row = 0; row < picture.height; ++row) {
        for (int column = 0; column < picture.width; ++column) {
            const std::uint32_t rgb = picture.At(column, row);
            XPutPixel(image.get(), column, row,
                      ToMask(rgb >> 16, visual->red_mask) | ToMask(rgb >> 8, visual->green_mask) |
                          ToMask(rgb, visual->blue_mask));
        }
    }
    XPutImage(m_x11->display, m_x11->background, m_x11->screen->default_gc, image.get(), 0, 0, x, y,
              picture.width, picture.height);
    // Set again each time, because Fill() replaces the background and the server may have copied
    // the pixmap when it was last set.
    XSetWindowBackgroundPixmap(m_x11->display, m_x11->window, m_x11->background);
    XClearArea(m_x11->display, m_x11->window, x, y, picture.width, picture.height, False);
    XSync(m_x11->display, False);
}

// The pixmap keeps the earlier pictures, and the next Show() makes it the background again.
void CCanvas::Fill(std::uint32_t colour) {
    const Visual* visual = m_x11->screen->root_visual;
    XSetWindowBackground(m_x11->display, m_x11->window,
                         ToMask(colour >> 16, visual->red_mask) | ToMask(colour >> 8, visual->green_mask) |
                             ToMask(colour, visual->blue_mask));
    XClearWindow(m_x11->display, m_x11->window);
    XSync(m_x11->display, False);
}
