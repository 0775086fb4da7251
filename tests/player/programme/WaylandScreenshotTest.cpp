// Talvin on a Wayland desktop, an X11 program of Xwayland there: it plays a live programme, and its
// screenshot holds what the screen showed, which it takes from the compositor, not the X server's black.
#include <gmock/gmock.h>

#include "tests/support/TalvinDriver.h"
#include "tests/support/live/Station.h"

namespace {

constexpr std::uint32_t kOrange = 0xF08020;

TEST(WaylandTalvin, PlaysAProgrammeAndUploadsAScreenshotOfIt) {
    CStation station;
    const CProgrammeTool& source = station.Broadcast("--live", station.Record({kOrange}, 2s));
    CTalvinDriver talvin({"KZMP://127.0.0.1:9032/1"});
    ASSERT_TRUE(talvin.WaitFor(kOrange));

    // 截图, in the chat strip, then the bar dragged by its grip so that the frame lies over the picture.
    const Area window = WindowArea(talvin.Window());
    Click(window.x + window.width - 200, window.y + window.height - 87);
    const std::optional<WindowId> bar = WaitForWindow("^截图$");
    ASSERT_TRUE(bar);
    const Area from = WindowArea(bar.value_or(0));
    const int x = window.x + 360, y = window.y + 290;
    Drag(from.x + from.width / 2, from.y + from.height / 2, x, y);
    ASSERT_TRUE(WaitUntil([&] { return WindowArea(bar.value_or(0)).x == x - from.width / 2; }));
    Click(x - from.width / 3, y);

    ASSERT_TRUE(source.WaitFor("\n\timg"));
    const std::filesystem::path shot = *std::filesystem::directory_iterator(station.UploadFolder());
    EXPECT_EQ(DecodePicture(shot).Count(kOrange, 24), 188 * 88);
}

}  // namespace
