#include <gmock/gmock.h>

#include <csignal>
#include <future>
#include <latch>
#include <thread>

#include "platform/x11/Connection.h"
#include "platform/x11/X11Backend.h"
#include "tests/support/Desktop.h"
#include "tests/support/recording/Canvas.h"
#include "tests/support/recording/Lesson.h"

TEST(X11Screen, CopiesFromEveryKindOfServer) {
    const struct {
        const char* screen;
        Command flags;
        int depth;
        bool reportsChanges;
    } servers[] = {{"320x240x24", {}, 32, true},
                   {"320x240x16", {}, 16, true},
                   {"320x240x30", {}, 32, true},
                   {"320x240x24", {"-extension", "DAMAGE", "-extension", "MIT-SHM"}, 32, false}};
    int number = 0;
    for (const auto& server : servers) {
        const std::string display = ':' + std::to_string(++number);
        SCOPED_TRACE(display);
        Command command = {"Xvfb", display, "-nolock", "-noreset", "-screen", "0", server.screen};
        command.insert(command.end(), server.flags.begin(), server.flags.end());
        const CProcess xvfb(command);
        setenv("DISPLAY", display.c_str(), 1);
        ASSERT_TRUE(WaitUntil(HasX11Display));

        CCanvas canvas;
        const std::unique_ptr<CScreen> screen = OpenX11Screen();
        ASSERT_TRUE(screen->BeginCapture(320, 240));
        std::vector<Rect> boxes;
        EXPECT_EQ(screen->TakeChanges(boxes), server.reportsChanges);

        const Picture photo = Photograph({0, 0, 101, 50});
        const Rect place{33, 21, 134, 71};
        canvas.Show(photo, place.left, place.top);
        boxes.clear();
        EXPECT_TRUE(WaitUntil([&] { return !screen->TakeChanges(boxes) || boxes == std::vector{place}; }));
        EXPECT_EQ(screen->Depth(), server.depth);
        EXPECT_GE(Psnr(ToPicture(screen->Copy(place).value()), photo),
                  server.depth == 16 ? 34 : kIdenticalPsnr);
        EXPECT_FALSE(screen->Copy({300, 200, 400, 300}))
            << "A screen that has shrunk must not end the program";
    }
}

// Where a window of ours is on show, the window manager's frame and all, as the server has it.
TEST(X11WindowFinder, ShowsOurWindowWithItsFrameUntilTheWindowManagerHasTakenBothAway) {
    const Connection connection = OpenConnection();
    Display* display = connection.get();
    const Rect area{200, 150, 320, 230};
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), area.left, area.top,
                                              area.Width(), area.Height(), 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    const std::unique_ptr<CWindowFinder> windows = OpenX11WindowFinder();
    // Its title bar lies above it.
    Rect shown;
    EXPECT_TRUE(WaitUntil([&] { return (shown = windows->ShownBounds(window)).Height() > area.Height(); }));
    const Area placed = WindowArea(window);
    const Rect inside = Rect{0, 0, placed.width, placed.height}.Moved(placed.x, placed.y);
    EXPECT_EQ(shown.Intersected(inside), inside);
    EXPECT_LT(shown.top, inside.top);

    XUnmapWindow(display, window);
    XSync(display, False);
    EXPECT_TRUE(WaitUntil([&] { return windows->ShownBounds(window).IsEmpty(); }));
    XDestroyWindow(display, window);
    XSync(display, False);
    EXPECT_TRUE(windows->ShownBounds(window).IsEmpty());
}

// A key that another client holds is not ours, until we take it from the recorder that held it.
TEST(X11HotKeys, SayWhenAKeyIsHeldElsewhereAndTakeItFromTheRecorderWhosePlaceWeTake) {
    const std::unique_ptr<CHotKeys> first = OpenX11HotKeys();
    ASSERT_TRUE(first->RegisterHotKey(8));
    const std::unique_ptr<CHotKeys> second = OpenX11HotKeys();
    EXPECT_FALSE(second->RegisterHotKey(8));
    EXPECT_TRUE(second->RegisterHotKey(9));
    EXPECT_FALSE(second->RegisterHotKey(99)) << "no such key";

    second->TakeOverFrom(getpid() + 1);
    EXPECT_FALSE(second->RegisterHotKey(8)) << "taken from another recorder than the one named";
    second->TakeOverFrom(getpid());
    ASSERT_TRUE(second->RegisterHotKey(8));
    PressKey("F8");
    std::vector<int> pressed;
    EXPECT_TRUE(WaitUntil([&] { return !(pressed = second->TakePressed()).empty(); }));
    EXPECT_EQ(pressed, std::vector{8});
    EXPECT_THAT(first->TakePressed(), testing::IsEmpty());
}

// Xlib keeps a connection that has broken locked for the thread that met the break, so that a call from
// any other thread would wait for ever. The capture thread meets it, and the UI thread ends the capture.
TEST(X11Screen, NothingWaitsForAServerThatHasGone) {
    // As in the programs: a request that meets the break is a failed request, not the end of the process.
    std::signal(SIGPIPE, SIG_IGN);
    for (const int signal : {SIGKILL, SIGTERM}) {
        SCOPED_TRACE(signal);
        CProcess xvfb({"Xvfb", ":9", "-nolock", "-noreset", "-screen", "0", "320x240x24"});
        setenv("DISPLAY", ":9", 1);
        ASSERT_TRUE(WaitUntil(HasX11Display));
        std::unique_ptr<CScreen> screen = OpenX11Screen();
        std::unique_ptr<CCursorSource> cursor = OpenX11Cursor();
        std::unique_ptr<CHotKeys> hotKeys = OpenX11HotKeys();
        std::unique_ptr<CWindowFinder> windows = OpenX11WindowFinder();
        ASSERT_TRUE(screen->BeginCapture(320, 240));
        EXPECT_TRUE(hotKeys->RegisterHotKey(8));

        // The capture thread stays until the end, so that no other thread is given its identity.
        std::promise<void> tornDown;
        std::latch broken(1);
        const std::jthread capture([&] {
            std::vector<Rect> boxes;
            do {
                screen->TakeChanges(boxes);
                cursor->GetCursorHandle();
                cursor->GetCursorPos();
            } while (screen->Copy({0, 0, 320, 240}));
            EXPECT_THAT(hotKeys->TakePressed(), testing::IsEmpty());
            windows->WindowAt({5, 5});
            broken.count_down();
            tornDown.get_future().wait();
        });
        xvfb.Kill(signal);
        broken.wait();
        auto ended = std::async(std::launch::async, [&] {
            screen->EndCapture();
            cursor->GetCursorPos();
            hotKeys->TakePressed();
            EXPECT_TRUE(windows->WindowAt({5, 5}).IsEmpty());
            EXPECT_TRUE(windows->ShownBounds(1).IsEmpty());
            screen.reset();
            cursor.reset();
            hotKeys.reset();
            windows.reset();
        });
        if (ended.wait_for(kPatience) != std::future_status::ready) {
            ADD_FAILURE() << "Waits for ever";
            std::_Exit(EXIT_FAILURE);
        }
        tornDown.set_value();
    }
}
