/*
 * Shows a still canvas with four corner patches, moves a plain X11 window over it and judges
 * whether a picture shows that scene. Mismatch checks the size, the corners and the window's place
 * by counting pixels within kTolerance. LastPicture supplies a picture to judge, decoding the last
 * recording by a route that depends on its format. The movie formats leave the Wayland desktop for
 * that: WAYLAND_DISPLAY is hidden, so the player and the screenshots use a private X server until
 * the picture is taken.
 */
#include "tests/recorder/wayland/WaylandScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "recorder/engine/FormatList.h"
#include "recorder/movie/pack/SwfReader.h"
#include "tests/recorder/swf/RufflePlayer.h"
#include "tests/support/Files.h"
#include "tests/support/Kzs2Player.h"
#include "tests/support/XServer.h"
// Last: its macros clash with GoogleTest's names.
#include "platform/x11/Connection.h"

namespace {

constexpr Area kCorner{0, 0, 120, 80};
constexpr int kSteps = 15;
constexpr auto kStep = 100ms;

/// The share of the area's pixels that must have the colour, where edges may blur.
bool MostlyOf(const Picture& picture, const Area& area, std::uint32_t colour) {
    constexpr int kInset = 4;
    // The inset comes off both sides, so a 120 x 80 patch is judged by its inner 112 x 72 pixels,
    // of which more than 7257 must match.
    const Picture inner =
        picture.Crop({area.x + kInset, area.y + kInset, area.width - 2 * kInset, area.height - 2 * kInset});
    return inner.Count(colour, kTolerance) > inner.width * inner.height * 9 / 10;
}

/// While it lives, programs and screenshots go to an X server of its own instead of the Wayland desktop.
class CBesideWayland {
public:
    // WAYLAND_DISPLAY must be set here, since a null pointer cannot become a std::string. The
    // value is copied before it is removed, as the pointer from getenv need not outlive the
    // change.
    CBesideWayland() : m_wayland(std::getenv("WAYLAND_DISPLAY")) { unsetenv("WAYLAND_DISPLAY"); }
    ~CBesideWayland() { setenv("WAYLAND_DISPLAY", m_wayland.c_str(), 1); }

private:
    std::string m_wayland;
    CXServer m_server{"1600x1024x24"};
};

Picture RufflePicture(const std::filesystem::path& movie, const Area& screen) {
    const std::optional<SwfMovie> read = ReadSwf(ReadFile(movie));
    if (!read) {
        // The test is marked as failed and goes on with an empty picture, which Mismatch then
        // reports by its size.
        ADD_FAILURE() << "no movie";
        return {};
    }
    // Has to stand before the player: the player then starts on the private server and, destroyed
    // in reverse order, is gone before that server ends.
    const CBesideWayland beside;
    // Led to its last frame and stopped there, however slowly a busy machine plays it.
    const CRufflePlayer player(movie, screen.width, screen.height,
                               "jump:" + std::to_string(read->frameCount));
    Picture shown;
    // Two screenshots half a second apart must be equal. Stillness alone is not enough, because a
    // player that has drawn nothing yet is still too, so the window's colour must also be there.
    EXPECT_TRUE(WaitUntil(
        [&] {
            std::this_thread::sleep_for(500ms);
            const Picture before = shown;
            shown = Screenshot().Crop(screen);
            return shown.pixels == before.pixels && shown.Count(kWindowColour, kTolerance) > 0;
        },
        3 * kPatience))
        << "The player shows no still picture of the window";
    // Taken while `beside` lives, so it shows the private server. The substr drops the dot: a .swf
    // file gives "wayland-swf-in-ruffle".
    KeepScreenshot("wayland-" + movie.extension().string().substr(1) + "-in-ruffle");
    return shown;
}

}  // namespace

// Defined here so that the header, and whoever includes it, stays free of Xlib and its macros.
struct CPlainWindow::X11 {
    Connection connection = OpenConnection();
    Window window = 0;
};

CPlainWindow::CPlainWindow(const Area& area) : m_x11(std::make_unique<X11>()) {
    Display* display = m_x11->connection.get();
    XSetWindowAttributes attributes{};
    // The window manager neither frames nor places such a window, so it stands exactly at `area`.
    // The X server paints the background pixel itself, so no expose events need handling.
    attributes.override_redirect = True;
    attributes.background_pixel = kWindowColour;
    m_x11->window = XCreateWindow(display, DefaultRootWindow(display), area.x, area.y, area.width,
                                  area.height, 0, CopyFromParent, InputOutput, CopyFromParent,
                                  CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, m_x11->window);
    // No event loop runs here that would flush Xlib's buffer; XSync sends the requests and waits
    // until the server has handled them.
    XSync(display, False);
}

// Defaulted here and not in the header, because unique_ptr can delete X11 only where the type is
// complete.
CPlainWindow::~CPlainWindow() = default;

void CPlainWindow::Move(int x, int y) {
    XMoveWindow(m_x11->connection.get(), m_x11->window, x, y);
    XSync(m_x11->connection.get(), False);
}

CWaylandScene::CWaylandScene() {
    m_canvas.Fill(kBackgroundColour);
    for (std::size_t i = 0; i < kCornerColours.size(); ++i) {
        const Area corner = Corners()[i];
        m_canvas.Show(Picture::Filled(corner.width, corner.height, kCornerColours[i]), corner.x, corner.y);
    }
}

std::array<Area, 4> CWaylandScene::Corners() const {
    const int right = m_screen.width - kCorner.width;
    const int bottom = m_screen.height - kCorner.height;
    return {Area{0, 0, kCorner.width, kCorner.height}, Area{right, 0, kCorner.width, kCorner.height},
            Area{0, bottom, kCorner.width, kCorner.height},
            Area{right, bottom, kCorner.width, kCorner.height}};
}

void CWaylandScene::MoveWindow() {
    for (int step = 1; step <= kSteps; ++step) {
        // Multiplying before dividing makes the last step land exactly on kWindowTo: x goes from
        // 160 to 218 in step 1 (880 / 15 = 58) and is 1040 in step 15.
        m_window.Move(kWindowFrom.x + (kWindowTo.x - kWindowFrom.x) * step / kSteps,
                      kWindowFrom.y + (kWindowTo.y - kWindowFrom.y) * step / kSteps);
        std::this_thread::sleep_for(kStep);
    }
}

std::string Mismatch(const Picture& picture, const CWaylandScene& scene, const Area& window) {
    if (picture.width != scene.Screen().width || picture.height != scene.Screen().height)
        return "a picture of " + std::to_string(picture.width) + " x " + std::to_string(picture.height);
    for (std::size_t i = 0; i < kCornerColours.size(); ++i) {
        if (!MostlyOf(picture, scene.Corners()[i], kCornerColours[i]))
            return "no patch in corner " + std::to_string(i);
    }
    if (!MostlyOf(picture, window, kWindowColour)) return "no window where it was";
    // `window` must be one of the two resting places; x alone tells them apart. The other place
    // may hold up to a tenth of its 64000 pixels in the window's colour.
    const Area other = window.x == kWindowFrom.x ? kWindowTo : kWindowFrom;
    if (picture.Crop(other).Count(kWindowColour, kTolerance) > other.width * other.height / 10)
        return "the window also where it was not";
    return {};
}

Picture LastPicture(int formatIndex, const CRecorderDriver& orvex, const Area& screen) {
    // There must be at least one recording, as back() of an empty list is undefined.
    const std::filesystem::path last = orvex.Recordings().back();
    switch (formatIndex) {
    case kAviOwnCodec:
        return DecodeKzs2Picture(last);
    case kSwfOwnCodec:
    case kSwfPictures:
        return RufflePicture(last, screen);
    default:
        // A decoding error fails the test but does not stop it, so the caller still gets the
        // picture to compare.
        EXPECT_EQ(DecodeErrors(last), "");
        return DecodePicture(last);
    }
}
