/*
 * Serves the root window's size, changes and pixels over a connection of its own. BeginCapture
 * sets up the image and, where the server can, the damage watch; Copy relies on that image and may
 * be called only between a successful BeginCapture and EndCapture. Bounds and TakeChanges drain
 * the same event queue, so whichever is called first updates the size and feeds the watch for
 * both.
 */
#include <bit>
#include <cstdlib>

#include "platform/x11/DamageWatch.h"
#include "platform/x11/SharedImage.h"
#include "platform/x11/X11Backend.h"
#include "platform/x11/XwaylandOutputs.h"

namespace {

bool IsXwaylandServer(Display* display) {
    int unused = 0;
    return XQueryExtension(display, "XWAYLAND", &unused, &unused, &unused) || HasXwaylandOutputs(display);
}

bool IsUnderWayland(Display* display) {
    const char* session = std::getenv("XDG_SESSION_TYPE");
    // The variable may be unset, so the server itself is asked as well.
    return (session && std::string_view(session) == "wayland") || IsXwaylandServer(display);
}

/// One channel of a pixel, moved to the top of a byte.
std::uint32_t Channel(unsigned long pixel, unsigned long mask) {
    // Shifting left first keeps the bits of a low, narrow mask. With mask 0xF800, whose width is
    // 16, a full red goes from 0xF800 to 0xF80000 and then to 0xF8; with mask 0x1F, a full blue
    // goes from 0x1F to 0x1F00 and also ends as 0xF8.
    return static_cast<std::uint32_t>((pixel & mask) << 8 >> std::bit_width(mask));
}

class CX11Screen final : public CScreen {
public:
    explicit CX11Screen(Connection display)
        : m_display(std::move(display)), m_visual(*DefaultVisual(Server(), DefaultScreen(Server()))) {
        // Makes the server send a ConfigureNotify when the root window changes size, which
        // ReadEvents picks up.
        XSelectInput(Server(), DefaultRootWindow(Server()), StructureNotifyMask);
        // Xlib's own figures date from the opening of the connection, so they serve only as the
        // starting value.
        m_bounds = {0, 0, DisplayWidth(Server(), DefaultScreen(Server())),
                    DisplayHeight(Server(), DefaultScreen(Server()))};
    }

    Rect Bounds() override {
        ReadEvents();
        return m_bounds;
    }

    // Depth 15 counts as 16, and depth 24 as 32.
    int Depth() override { return DefaultDepth(Server(), DefaultScreen(Server())) <= 16 ? 16 : 32; }

    bool BeginCapture(int width, int height) override {
        // The pixels of a screen with a colour table mean nothing by themselves.
        if (m_visual.c_class != TrueColor || m_display.IsBroken()) return false;
        m_image = std::make_unique<CSharedImage>(m_display, width, height);
        m_damage = CDamageWatch::Open(m_display);
        return true;
    }

    void EndCapture() override {
        m_damage.reset();
        m_image.reset();
        m_converted = Bytes();
    }

    bool TakeChanges(std::vector<Rect>& boxes) override {
        // Has to come first: it is what tells the watch that something was drawn.
        ReadEvents();
        if (m_damage) m_damage->TakeChanges(boxes);
        // True says that changes are tracked, even if no box was added; false says that the lack
        // of boxes means nothing.
        return m_damage != nullptr;
    }

    std::optional<FrameView> Copy(const Rect& box) override {
        XImage* image = m_image->Fetch(box);
        if (!image) return std::nullopt;
        // Such pixels lie in memory as blue, green, red and a spare byte, so the view can point
        // straight into the image without a copy. It then lasts only until the next Copy or
        // EndCapture.
        const bool usual = image->bits_per_pixel == 32 && image->byte_order == LSBFirst &&
                           m_visual.red_mask == 0xFF0000 && m_visual.blue_mask == 0x0000FF;
        if (!usual) return Convert(*image);
        return FrameView{reinterpret_cast<std::uint8_t*>(image->data), image->bytes_per_line, image->width,
                         image->height, 32};
    }

private:
    Display* Server() const { return m_display.get(); }

    void ReadEvents() {
        if (m_display.IsBroken()) return;
        ForEachEvent(Server(), [this](const XEvent& event) {
            if (event.type == ConfigureNotify)
                m_bounds = {0, 0, event.xconfigure.width, event.xconfigure.height};
            if (m_damage) m_damage->OnEvent(event);
        });
    }

    FrameView Convert(XImage& image) {
        const FrameView picture = FrameView::Allocate(m_converted, image.width, image.height, Depth());
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                // Goes through Xlib, which allows for the image's pixel size and byte order.
                const unsigned long pixel = image.f.get_pixel(&image, x, y);
                picture.SetRgb(x, y,
                               Channel(pixel, m_visual.red_mask) << 16 |
                                   Channel(pixel, m_visual.green_mask) << 8 |
                                   Channel(pixel, m_visual.blue_mask));
            }
        }
        return picture;
    }

    // Declared before the image and the watch, which refer to it, so that it is destroyed after
    // them.
    Connection m_display;
    const Visual& m_visual;
    Rect m_bounds;
    std::unique_ptr<CSharedImage> m_image;
    std::unique_ptr<CDamageWatch> m_damage;
    Bytes m_converted;
};

}  // namespace

bool IsXwayland() {
    const Connection display = OpenConnection();
    return display && IsXwaylandServer(display.get());
}

std::unique_ptr<CScreen> OpenX11Screen() {
    Connection display = OpenConnection();
    if (!display || IsUnderWayland(display.get())) return nullptr;
    return std::make_unique<CX11Screen>(std::move(display));
}
