/*
 * Does what a user would by running tools such as xdotool, xwininfo and parec, and turns what they
 * print into windows, areas and sound. On the Wayland desktop pointer moves also go to the
 * compositor over D-Bus, and screenshots come from a helper program; elsewhere Xlib reads the root
 * window. OnWayland looks at the environment on each call, so a test that hides WAYLAND_DISPLAY
 * switches the route at once. FindWindow searches for the present moment, and the waiting
 * functions repeat it through WaitUntil.
 */
#include "tests/support/Desktop.h"

// Before Xlib, whose None would stand in its way.
#include <gtest/gtest.h>

#include <X11/Xutil.h>

#include <bit>
#include <cstdlib>

#include "shared/Handle.h"
#include "tests/support/Files.h"

namespace {

using std::to_string;

const std::string kWaylandSupport = SOURCE_DIR "/tests/support/wayland/";

void MoveCompositorPointer(int x, int y) {
    Execute({"gdbus", "call", "--session", "-d", "test.Pointer", "-o", "/pointer", "-m", "test.Pointer.Move",
             to_string(x), to_string(y)});
}

void SaveCompositorScreen(const std::filesystem::path& file) {
    Execute({kWaylandSupport + "screenshot", file});
}

// A missing label gives 0, so WindowArea of a window that has gone is all zeros. atoi skips the
// blanks between label and number.
int NumberAfter(const std::string& text, std::string_view label) {
    const std::size_t at = text.find(label);
    return at == std::string::npos ? 0 : std::atoi(text.c_str() + at + label.size());
}

}  // namespace

std::optional<WindowId> FindWindow(const std::string& title, std::optional<pid_t> process) {
    // With --all a window must meet every condition; otherwise xdotool accepts one that meets just
    // the process or just the title.
    Command search = {"xdotool", "search", "--onlyvisible", "--all"};
    if (process) search.insert(search.end(), {"--pid", to_string(*process)});
    search.insert(search.end(), {"--name", title});
    // The search breaks off when any window is destroyed meanwhile, which says nothing about ours.
    Outcome found;
    do {
        found = Execute(search);
    } while (found.errors.find("BadWindow") != std::string::npos);
    if (found.exitCode != 0 || found.out.empty()) return std::nullopt;
    // xdotool prints one number on each line; stoul stops at the first line's end, so the first
    // match counts.
    return std::stoul(found.out);
}

std::optional<WindowId> WaitForWindow(const std::string& title, std::optional<pid_t> process) {
    std::optional<WindowId> window;
    return WaitUntil([&] { return (window = FindWindow(title, process)).has_value(); }) ? window
                                                                                        : std::nullopt;
}

bool WaitForNoWindow(const std::string& title, std::optional<pid_t> process) {
    return WaitUntil([&] { return !FindWindow(title, process); });
}

Area WindowArea(WindowId window) {
    const std::string info = Execute({"xwininfo", "-id", to_string(window)}).out;
    return {.x = NumberAfter(info, "Absolute upper-left X:"),
            .y = NumberAfter(info, "Absolute upper-left Y:"),
            .width = NumberAfter(info, "  Width:"),
            .height = NumberAfter(info, "  Height:")};
}

bool OnWayland() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    return display && *display;
}

void Activate(WindowId window) {
    Execute({"xdotool", "windowactivate", "--sync", to_string(window)});
}

void PressKey(const std::string& keys) {
    Execute({"xdotool", "key", keys});
}

void TypeText(const std::string& text) {
    // The -- ends the options, so text that begins with a dash is typed too.
    Execute({"xdotool", "type", "--", text});
}

bool EnterInFileDialog(const std::string& title, const std::string& path) {
    // While a path is typed, the dialog completes it and opens the folders in it; on a busy machine it has
    // been seen to lose the keys typed meanwhile and to stay open with an empty name. A user would type the
    // path again.
    constexpr int kAttempts = 3;
    constexpr auto kClosing = 10s;
    std::optional<WindowId> dialog = WaitForWindow(title);
    for (int attempt = 0; dialog && attempt < kAttempts; ++attempt) {
        Activate(*dialog);
        // Selects what an earlier attempt left in the name field, so that the path replaces it.
        PressKey("ctrl+a");
        TypeText(path);
        PressKey("Return");
        // Each look also renews `dialog`: once it is empty the dialog has gone, and if the time
        // runs out, the next attempt goes to the window found last.
        if (WaitUntil([&] { return !(dialog = FindWindow(title)); }, kClosing)) return true;
    }
    return false;
}

void MoveMouse(int x, int y) {
    if (OnWayland()) MoveCompositorPointer(x, y);
    Execute({"xdotool", "mousemove", to_string(x), to_string(y)});
}

void Click(int x, int y, int button) {
    if (OnWayland()) MoveCompositorPointer(x, y);
    // One run of xdotool does it all, with a pause that lets the program notice the pointer before
    // the button goes down.
    Execute(
        {"xdotool", "mousemove", to_string(x), to_string(y), "sleep", "0.05", "click", to_string(button)});
}

void ClickHere(int button) {
    Execute({"xdotool", "click", to_string(button)});
}

void Drag(int fromX, int fromY, int toX, int toY) {
    constexpr int kSteps = 8;
    Command command = {"xdotool", "mousemove", to_string(fromX), to_string(fromY),
                       "sleep",   "0.05",      "mousedown",      "1"};
    // Programs see a path and not a jump: from x 100 to 180 the pointer stops at 110, 120 and so
    // on, and step 8 lands exactly on the end.
    for (int step = 1; step <= kSteps; ++step) {
        command.insert(command.end(),
                       {"sleep", "0.03", "mousemove", to_string(fromX + (toX - fromX) * step / kSteps),
                        to_string(fromY + (toY - fromY) * step / kSteps)});
    }
    command.insert(command.end(), {"sleep", "0.05", "mouseup", "1"});
    Execute(command);
}

Picture Screenshot() {
    if (OnWayland()) {
        const CTempDir folder;
        SaveCompositorScreen(folder / "screen.png");
        // Decoded before `folder` goes out of scope and takes the file with it.
        return DecodePicture(folder / "screen.png");
    }
    const Handle<Display, XCloseDisplay> display(XOpenDisplay(nullptr));
    // An empty screenshot would show nothing of what must not be seen.
    if (!display) {
        ADD_FAILURE() << "No display for a screenshot";
        return {};
    }
    const Screen& screen = *DefaultScreenOfDisplay(display.get());
    XImage* image =
        XGetImage(display.get(), screen.root, 0, 0, screen.width, screen.height, AllPlanes, ZPixmap);
    if (!image) {
        ADD_FAILURE() << "The screen cannot be read";
        return {};
    }
    // Brings the channel's highest bit to bit 7, whatever the screen's mask, and then to its place
    // in 0xRRGGBB. With the green mask 0x00FF00, 16 bits wide, pixel 0x3080C0 gives 0x8000 << 8 >>
    // 16 = 0x80, and << 8 makes it 0x8000.
    const auto channel = [](unsigned long pixel, unsigned long mask, int shift) {
        return static_cast<std::uint32_t>((pixel & mask) << 8 >> std::bit_width(mask) << shift);
    };
    Picture picture = Picture::Filled(screen.width, screen.height, 0);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            picture.At(x, y) = channel(pixel, image->red_mask, 16) | channel(pixel, image->green_mask, 8) |
                               channel(pixel, image->blue_mask, 0);
        }
    }
    // Frees the pixels along with the image, so it must follow the last XGetPixel.
    XDestroyImage(image);
    return picture;
}

Sound ListenThroughout(std::chrono::milliseconds time) {
    Sound sound = ListenToSpeakers(time);
    // The monitor takes a moment to begin, but a capture that holds less than a quarter of the time
    // heard too little to say that anything was not played.
    const std::size_t least = kSoundRate * time.count() / 1000 / 4;
    if (sound.size() < least)
        ADD_FAILURE() << "Only " << sound.size() << " samples were heard in " << time.count() << " ms";
    return sound;
}

Sound ListenToSpeakers(std::chrono::milliseconds time) {
    // speakers.monitor is PulseAudio's source for what the speakers play. parec does not stop by
    // itself, so Execute is given the time.
    return SoundFromBytes(
        AsBytes(Execute({"parec", "--device=speakers.monitor", "--format=s16le", "--channels=1",
                         "--rate=" + to_string(kSoundRate), "--latency-msec=50"},
                        time)
                    .out));
}

void KeepScreenshot(const std::string& name) {
    const char* folder = std::getenv("KEEP_SCREENSHOTS");
    if (folder == nullptr) return;
    if (OnWayland()) return SaveCompositorScreen(std::string(folder) + '/' + name + ".png");
    // -y replaces a picture of the same name, where ffmpeg would otherwise ask.
    Execute({"ffmpeg", "-loglevel", "error", "-y", "-f", "x11grab", "-i", std::getenv("DISPLAY"), "-frames:v",
             "1", std::string(folder) + '/' + name + ".png"});
}
