/*
 * Drives the skin's slider and button without a visible screen, and checks the text of play times.
 * The slider is no widget of its own here: the fixture hands it an owner and a callback, calls its
 * mouse handlers directly, and collects what it reports in order. The button gets real Qt mouse
 * events and is judged by the pixels it draws.
 */
#include <gmock/gmock.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

#include "player/skin/PlayTime.h"
#include "player/skin/Skin.h"
#include "player/skin/SkinButton.h"
#include "player/skin/SkinSlider.h"

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

namespace {

class SkinControls : public testing::Test {
protected:
    SkinControls() {
        m_slider.Init(m_owner,
                      [this](SliderAction action, int value) { m_sent.emplace_back(action, value); });
        m_slider.OnSize({100, 10, 200, 11});
    }

    // Qt keeps references to both arguments and needs the application before the first widget, so
    // these members have to stay in this order.
    int m_argc = 3;
    const char* m_argv[4] = {"test", "-platform", "offscreen"};
    QApplication m_app{m_argc, const_cast<char**>(m_argv)};
    QWidget m_owner;
    CSkinSlider m_slider;
    std::vector<std::pair<SliderAction, int>> m_sent;
};

void SendMouse(QWidget& widget, QEvent::Type type, QPoint point) {
    QMouseEvent event(type, point, point, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(&widget, &event);
}

TEST_F(SkinControls, SliderPlacesItsThumbAndTellsItFromTheBar) {
    // The thumb is 12 wide and so has 200 - 12 = 188 pixels to travel. 0x7FFF of 0xFFFF gives
    // 93.99, cut to 93, and 100 + 93 = 193.
    m_slider.SetPos(0x7FFF);
    EXPECT_EQ(m_slider.ThumbX(), 193);
    EXPECT_EQ(m_slider.OnLButtonDown({194, 15}), SliderHit::Thumb);
    EXPECT_EQ(m_slider.OnLButtonDown({193, 15}), SliderHit::Bar);
    EXPECT_EQ(m_slider.OnLButtonDown({300, 15}), SliderHit::Outside);

    // An empty range has no place to compute, so the thumb stays where it was instead of dividing
    // by zero.
    m_slider.SetRange(0, 0);
    m_slider.SetPos(5);
    EXPECT_EQ(m_slider.ThumbX(), 193);
}

TEST_F(SkinControls, SliderReportsClicksInsideAndDragsAnywhere) {
    m_slider.OnLButtonUp({400, 15});
    m_slider.OnMouseMove({200, 15});
    EXPECT_THAT(m_sent, IsEmpty());

    // A click puts the thumb's middle under the mouse: 106 - 6 is the bar's left edge, 100, hence
    // position 0.
    m_slider.OnLButtonUp({106, 15});
    m_slider.BeginDrag();
    m_slider.OnMouseMove({400, 90});
    // Releasing a drag reports the last dragged position and ignores where the button came up, so
    // this sends 0xFFFF, not 0.
    m_slider.OnLButtonUp({0, 0});
    EXPECT_EQ(m_slider.ThumbX(), 288);

    m_slider.Show(false);
    m_slider.OnLButtonUp({200, 15});
    EXPECT_THAT(m_sent, ElementsAre(Pair(SliderAction::Release, 0), Pair(SliderAction::Drag, 0xFFFF),
                                    Pair(SliderAction::Release, 0xFFFF)));
}

TEST_F(SkinControls, LatchedButtonSwapsItsPicturesAndAClickLeavesTheLatch) {
    const QColor normal = Qt::red;
    const QColor pressed = Qt::blue;
    QPixmap sheet(30, 10);
    sheet.fill(normal);
    // The painter is a temporary, so it has let go of the sheet before the skin is made from it.
    QPainter(&sheet).fillRect(20, 0, 10, 10, pressed);
    const CSkin skin(sheet);
    CSkinButton button;
    button.SetBitmaps(skin, {.normal = {0, 0}, .hover = {10, 0}, .pressed = {20, 0}, .size = {10, 10}});
    int clicks = 0;
    QObject::connect(&button, &CSkinButton::clicked, [&] { ++clicks; });
    const auto shown = [&] { return button.grab().toImage().pixelColor(5, 5); };

    for (const bool checked : {false, true}) {
        button.SetChecked(checked);
        EXPECT_EQ(shown(), checked ? pressed : normal);
        SendMouse(button, QEvent::MouseButtonPress, {5, 5});
        // While held, a latched button shows its normal picture and an unlatched one its pressed
        // picture.
        EXPECT_EQ(shown(), checked ? normal : pressed);
        SendMouse(button, QEvent::MouseButtonRelease, {5, 5});
        EXPECT_EQ(button.GetChecked(), checked);
    }
    EXPECT_EQ(clicks, 2);
}

TEST(PlayTime, ShowsHoursFromOneHourOn) {
    EXPECT_EQ(FormatPlayTime(3599), "59:59");
    EXPECT_EQ(FormatPlayTime(3661), "01:01:01");
}

}  // namespace
