#include <gtest/gtest.h>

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
