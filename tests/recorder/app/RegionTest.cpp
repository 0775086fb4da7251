/*
 * Picks, moves and resizes the recorder's region with real mouse and key input, and checks both
 * the rectangle the selection reports and the green ring found in screenshots. The selection lives
 * in the test's own process, so its events must run while the input is played and while a check
 * waits for the screen. The fixture starts a pick and drags, then compares region and ring; the
 * scaled fixture repeats this at another display scale. The player's ring and the parsing of typed
 * regions are tested by themselves at the end.
 */
#include <QDialog>

#include "platform/x11/X11Backend.h"
#include "recorder/app/region/RegionSelection.h"
#include "recorder/app/settings/TypedRegion.h"
#include "tests/recorder/app/QtDesktop.h"

namespace {

constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kHandleWhite = 0xFFFFFF;

// Right and bottom are exclusive: {10, 20, 74, 84} becomes a 64 by 64 area at 10, 20.
Area AreaOf(const Rect& rect) {
    return {rect.left, rect.top, rect.Width(), rect.Height()};
}

class Region : public QtDesktop {
protected:
    explicit Region(const char* scaleFactor = "1") : QtDesktop(scaleFactor) {
        QObject::connect(&m_selection, &CRegionSelection::PickedTooSmall, [this] { ++m_complaints; });
    }

    // In window mode the place where the button is released decides, which is why those picks can
    // all begin at 5, 5.
    void Pick(PickMode mode, Point from, Point to) {
        m_selection.BeginPick(mode);
        DragMouse(from, to);
    }

    static void DragMouse(Point from, Point to) {
        AsUser([=] { Drag(from.x, from.y, to.x, to.y); });
    }

    /// The ring is on the screen, and none of it is inside the region.
    void ExpectRingAround(const Rect& region) {
        EXPECT_EQ(m_selection.Region(), region);
        // The ring's band is 6 pixels wide and lies outside the region, so 3 pixels off is its
        // middle: 403 for a right edge of 400. Where that is beyond the screen, the left band is
        // probed.
        const int ringX = region.right + 3 < DeviceScreenBounds().right ? region.right + 3 : region.left - 3;
        Picture screen;
        // The screenshot that passed is kept, so the count below looks at the same moment in which
        // the ring was seen.
        EXPECT_TRUE(RunUntil([&] { return (screen = Screenshot()).At(ringX, region.top + 20) == kGreen; }));
        EXPECT_EQ(screen.Crop(AreaOf(region)).Count(kGreen), 0);
    }

    // Declared before the selection, which is built on the finder, so it is made first and
    // destroyed last.
    std::unique_ptr<CWindowFinder> m_windows = OpenX11WindowFinder();
    CRegionSelection m_selection{*m_windows};
    int m_complaints = 0;
};

TEST_F(Region, CanBeDraggedInAnyDirectionUpToTheScreensEdge) {
    Pick(PickMode::Region, {300, 200}, {0, 0});
    ExpectRingAround({0, 0, 300, 200});
    // The settings take no narrower region, so neither does the ring.
    Pick(PickMode::Region, {0, 100}, {32, 300});
    ExpectRingAround({0, 100, 64, 300});

    // A pick given up with Escape leaves the earlier region and its ring in place.
    m_selection.BeginPick(PickMode::Window);
    AsUser([] { PressKey("Escape"); });
    ExpectRingAround({0, 100, 64, 300});

    // 31 pixels are refused and take the ring away, whereas the 32 above were widened to 64. The
    // count of 1 also shows that the widened pick raised no complaint.
    Pick(PickMode::Region, {400, 100}, {431, 300});
    EXPECT_EQ(m_complaints, 1);
    EXPECT_EQ(Screenshot().Count(kGreen), 0);
}

TEST_F(Region, CanBeAWindowWithItsFrameOrAChildThatIsLargeEnough) {
    // The parent is declared before its children, so they are destroyed first; a parent that went
    // first would delete children that live on the stack.
    QWidget window;
    window.setGeometry(200, 200, 400, 300);
    QWidget wideEnough(&window);
    wideEnough.setGeometry(10, 10, 64, 100);
    QWidget tooNarrow(&window);
    tooNarrow.setGeometry(100, 10, 63, 100);
    // Without a native window of its own a child widget is unknown to the X server, and the window
    // finder could not find it.
    for (QWidget* child : {&wideEnough, &tooNarrow}) child->setAttribute(Qt::WA_NativeWindow);
    window.show();
    // The frame arrives from the window manager some time after show(). Until then both geometries
    // are equal, and positions read now could still shift.
    ASSERT_TRUE(
        RunUntil([&] { return window.isActiveWindow() && window.frameGeometry() != window.geometry(); }));
    const Area area = WindowArea(window.winId());
    const Rect client = Rect{0, 0, 400, 300}.Moved(area.x, area.y);

    Pick(PickMode::Window, {5, 5}, {client.left + 20, client.top + 20});
    ExpectRingAround(Rect{10, 10, 74, 110}.Moved(client.left, client.top));
    // Eight pixels above the client area is the title bar, so the pick takes the window with its
    // frame.
    Pick(PickMode::Window, {5, 5}, {client.left + 200, client.top - 8});
    EXPECT_EQ(m_selection.Region().Height(), window.frameGeometry().height());
    EXPECT_EQ(m_complaints, 0);
    // This point lies in the child 63 pixels wide. It is refused, and the pick does not fall back
    // on the larger window around it.
    Pick(PickMode::Window, {5, 5}, {client.left + 110, client.top + 20});
    EXPECT_EQ(m_complaints, 1);
}

TEST_F(Region, TheRingMovesAndResizesUntilARecordingFixesItAndAgainAfterwards) {
    Pick(PickMode::Region, {100, 100}, {300, 300});
    // Row 97 is the top band, away from a handle, so the drag moves the whole ring by 10 and 20.
    DragMouse({140, 97}, {150, 117});
    EXPECT_EQ(m_selection.Region(), (Rect{110, 120, 310, 320}));
    // Column 207 is the top middle handle, which takes the vertical part alone: the top goes from
    // 120 to 110, and the 43 pixels sideways are ignored.
    DragMouse({207, 117}, {250, 107});
    EXPECT_EQ(m_selection.Region(), (Rect{110, 110, 310, 320}));
    // The corner handle would carry the right edge past the left one, so the width stops at 64
    // (110 to 174), while the bottom follows by 77 to 397.
    DragMouse({313, 323}, {0, 400});
    ExpectRingAround({110, 110, 174, 397});

    // A fixed ring neither moves nor goes.
    m_selection.FixForRecording({110, 110, 174, 398});
    DragMouse({177, 401}, {300, 500});
    AsUser([] {
        Click(177, 200);
        PressKey("Escape");
    });
    ExpectRingAround({110, 110, 174, 398});
    EXPECT_EQ(Screenshot().Crop({100, 100, 90, 310}).Count(kHandleWhite), 0);

    m_selection.ReleaseFromRecording();
    EXPECT_TRUE(RunUntil([] { return Screenshot().Crop({100, 100, 90, 310}).Count(kHandleWhite) > 0; }));
    DragMouse({177, 401}, {300, 500});
    ExpectRingAround({110, 110, 297, 497});
    // What no ring shows is not recorded either.
    AsUser([] {
        // The click on the right band comes first, to give the ring the key that follows.
        Click(300, 200);
        PressKey("Escape");
    });
    EXPECT_TRUE(RunUntil([&] { return m_selection.Region().IsEmpty(); }));
    EXPECT_TRUE(RunUntil([] { return Screenshot().Count(kGreen) == 0; }));
}

TEST_F(Region, TheRingStaysOnTheScreenAndNoSmallerThanTheSettingsTake) {
    Pick(PickMode::Region, {100, 100}, {300, 300});
    // By the bottom of the ring, past the left and top of the screen.
    DragMouse({280, 303}, {0, 0});
    // The drag asks for 280 to the left and 303 up, but the region has 100 each way; it stops at
    // the corner and keeps its size of 200.
    ExpectRingAround({0, 0, 200, 200});
    const Rect screen = DeviceScreenBounds();
    // By its right side, which lies close to the ring's edge, to the corner.
    DragMouse({203, 150}, {screen.right - 1, screen.bottom - 1});
    const int left = screen.right - 200;
    ExpectRingAround({left, screen.bottom - 200, screen.right, screen.bottom});
    // By the top left corner, as far as it goes.
    DragMouse({left - 3, screen.bottom - 203}, {screen.right - 1, screen.bottom - 1});
    ExpectRingAround({screen.right - 64, screen.bottom - 64, screen.right, screen.bottom});
}

TEST_F(Region, EveryHandleTakesItsEdgeToTheScreensEdge) {
    const Rect screen = DeviceScreenBounds();
    // The ring's window is 194 to 406 each way, and its middle handles lie from 294 to 300.
    constexpr Rect kStart{200, 200, 400, 400};
    // The left handle travels from 197 to 0, and plain arithmetic would leave the edge at 200 -
    // 197 = 3. As the mouse can go no further, an edge pulled to the last pixel must land on the
    // screen's border. Released at 1, it moves by 196 to 4.
    const struct {
        Point handle;
        Point to;
        Rect region;
    } cases[] = {
        {{197, 297}, {0, 297}, {0, 200, 400, 400}},
        {{297, 195}, {297, 0}, {200, 0, 400, 400}},
        {{404, 297}, {screen.right - 1, 297}, {200, 200, screen.right, 400}},
        {{297, 403}, {297, screen.bottom - 1}, {200, 200, 400, screen.bottom}},
        {{196, 196}, {0, 0}, {0, 0, 400, 400}},
        {{403, 405}, {screen.right - 1, screen.bottom - 1}, {200, 200, screen.right, screen.bottom}},
        // A pixel short of the edge is a pixel short.
        {{197, 297}, {1, 297}, {4, 200, 400, 400}},
    };
    for (const auto& [handle, to, region] : cases) {
        m_selection.SetRegion(kStart);
        DragMouse(handle, to);
        ExpectRingAround(region);
    }
}

TEST_F(Region, TheRingGivesWayToTheRecordersOwnDialogs) {
    m_selection.SetRegion({200, 200, 600, 500});
    QDialog dialog;
    dialog.setGeometry(540, 300, 300, 200);
    dialog.show();
    ASSERT_TRUE(
        RunUntil([&] { return dialog.isActiveWindow() && dialog.frameGeometry() != dialog.geometry(); }));
    const QRect frame = dialog.frameGeometry();
    // The probe at 603, 250 is on the right band above the dialog, so the ring must give way in
    // part and not vanish.
    EXPECT_TRUE(RunUntil([&] {
        const Picture screen = Screenshot();
        return screen.Crop({frame.x(), frame.y(), frame.width(), frame.height()}).Count(kGreen) == 0 &&
               screen.At(603, 250) == kGreen;
    }));
    // Where the dialog lies over the ring, the mouse is the dialog's.
    DragMouse({603, 450}, {700, 450});
    EXPECT_EQ(m_selection.Region(), (Rect{200, 200, 600, 500}));
    // Nor does a ring show that lies wholly behind a dialog.
    m_selection.SetRegion({600, 350, 700, 450});
    EXPECT_TRUE(RunUntil([] { return Screenshot().Count(kGreen) == 0; }));

    dialog.move(900, 600);
    EXPECT_TRUE(RunUntil([] { return Screenshot().At(703, 400) == kGreen; }));
}

class ScaledRegion : public Region {
protected:
    ScaledRegion() : Region("1.5") {}
};

TEST_F(ScaledRegion, CountsDevicePixels) {
    Pick(PickMode::Region, {102, 105}, {402, 306});
    ExpectRingAround({102, 105, 402, 306});
    // Odd numbers on purpose: 301 / 1.5 is no whole logical pixel, so a region kept in logical
    // units would come back changed.
    m_selection.SetRegion({301, 401, 602, 505});
    ExpectRingAround({301, 401, 602, 505});
}

TEST_F(QtDesktop, ThePlayersRingResizesByAnyEdgeAndTakesItsCompanionAlong) {
    CRegionWnd ring(RingStyle::Player);
    QWidget companion(nullptr, Qt::BypassWindowManagerHint);
    companion.resize(40, 20);
    ring.ShowFrame({26, 26, 214, 114});
    ring.SetCompanion(&companion);
    ring.show();
    // Row 35 is far from the middle of the right edge, yet the drag resizes: 214 + 100 = 314, and
    // the 25 pixels down are ignored.
    AsUser([] { Drag(218, 35, 318, 60); });
    EXPECT_EQ(ring.Inner(), (Rect{26, 26, 314, 114}));
    // The ring reaches 6 pixels beyond its inner area, to 320 and 120. The companion keeps 8
    // pixels from that corner, which puts it at 272, 92.
    EXPECT_EQ(companion.geometry(), QRect(320 - 8 - 40, 120 - 8 - 20, 40, 20));
}

TEST(TypedRegion, MustBeNumbersThatFitTheScreenAndAreNotTooSmall) {
    // The texts are left, top, width and height, and a region not given is an empty one. A zero
    // size gives no region and no complaint. A sum may equal the screen's size, as 900 + 1020 =
    // 1920 does, but not pass it, as 1 + 1024 does at a height of 1024.
    const struct {
        RegionTexts texts;
        int screenWidth;
        std::string complaint;
        Rect region;
    } cases[] = {
        {{"10", "20", "0", "0"}, 1600, "", {}},
        {{"10", "20", "100", "0"}, 1600, "", {}},
        {{"10", "20", "64", "64"}, 1600, "", {10, 20, 74, 84}},
        {{"10", "20", "63", "64"}, 1600, "区域太小，请设置宽或高大于64"},
        {{"900", "0", "1020", "1024"}, 1920, "", {900, 0, 1920, 1024}},
        {{"1000", "0", "1000", "100"}, 1600, "宽度设置超过屏幕大小"},
        {{"0", "1", "100", "1024"}, 1600, "宽度设置超过屏幕大小"},
        {{"-1", "0", "100", "100"}, 1600, "请输入 0 到 2000 之间的整数。"},
        {{"0", "0", "1x", "100"}, 1600, "请输入 0 到 2000 之间的整数。"},
        {{"0", "0", "2560", "100"}, 2560, "", {0, 0, 2560, 100}},
    };
    for (const auto& [texts, screenWidth, complaint, region] : cases) {
        const TypedRegion typed = ParseRegion(texts, {0, 0, screenWidth, 1024});
        EXPECT_EQ(typed.complaint.toStdString(), complaint);
        EXPECT_EQ(typed.region, region);
    }
}

}  // namespace
