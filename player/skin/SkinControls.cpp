#include "player/skin/SkinControls.h"

#include "player/skin/SkinFrame.h"

namespace {

/// The point of the window from which a place is measured.
enum class Anchor { BottomLeft, Panel, TopRight };

struct ButtonPlan {
    CSkinButton SkinControls::*button;
    Command command;
    ButtonImages images;
    Anchor anchor;
    QPoint offset;
    const char* tip;
};

using enum Anchor;
using C = SkinControls;

// clang-format off
constexpr ButtonPlan kButtons[] = {
    //                                        normal      hover      pressed    size
    {&C::m_btnOpen,     Command::OpenFile,   {{437, 29},  {8, 29},   {36, 29},  {27, 27}}, Panel,      {120, -50}, "打开文件"},
    {&C::m_btnSettings, Command::SlowButton, {{188, 107}, {266, 30}, {249, 30}, {15, 12}}, Panel,      {178, -42}, "系统设置"},
    {&C::m_btnStop,     Command::Stop,       {{222, 105}, {214, 45}, {232, 44}, {15, 15}}, Panel,      {212, -44}, "停止"},
    {&C::m_btnPlay,     Command::PlayPause,  {{253, 94},  {130, 29}, {172, 29}, {40, 40}}, Panel,      {243, -55}, "播放/暂停"},
    {&C::m_btnFull,     Command::FullButton, {{310, 106}, {214, 30}, {232, 30}, {15, 12}}, Panel,      {300, -43}, "全屏"},
    {&C::m_btnMute,     Command::Mute,       {{349, 106}, {249, 45}, {249, 45}, {17, 13}}, Panel,      {340, -43}, "静音"},
    {&C::m_btnMenu,     Command::MenuButton, {{344, 50},  {465, 29}, {344, 50}, {62, 26}}, BottomLeft, {20, -50},  ""},
    {&C::m_btnClose,    Command::Close,      {{512, 3},   {284, 29}, {304, 29}, {19, 20}}, TopRight,   {-28, 3},   "关闭"},
    {&C::m_btnMaximize, Command::Maximize,   {{490, 3},   {324, 29}, {345, 29}, {20, 20}}, TopRight,   {-50, 3},   "最大化/恢复"},
    {&C::m_btnMinimize, Command::Minimize,   {{468, 3},   {366, 29}, {386, 29}, {19, 20}}, TopRight,   {-72, 3},   "最小化"},
};
// clang-format on

QPoint Origin(Anchor anchor, QSize window) {
    if (anchor == TopRight) return {window.width(), 0};
    return {anchor == Panel ? PanelLeft(window) : 0, window.height()};
}

}  // namespace

void SkinControls::InitControls(QWidget& owner, const CSkin& skin,
                                const std::function<void(Command)>& onCommand) {
    for (const ButtonPlan& plan : kButtons) {
        CSkinButton& button = this->*plan.button;
        button.setParent(&owner);
        button.SetBitmaps(skin, plan.images);
        button.setToolTip(plan.tip);
        button.setAccessibleName(plan.tip);
        button.setCursor(Qt::ArrowCursor);
        QObject::connect(&button, &CSkinButton::clicked, [onCommand, &plan] { onCommand(plan.command); });
    }
    m_seekBar.SetImages(skin, {268, 45}, {40, 79});
    m_volumeBar.SetImages(skin, {284, 50}, {400, 107});
}

void SkinControls::Place(QSize window) {
    for (const ButtonPlan& plan : kButtons)
        (this->*plan.button).move(Origin(plan.anchor, window) + plan.offset);

    constexpr int kBarHeight = CSkinSlider::kThumbSize.height();
    m_seekBar.OnSize({Origin(BottomLeft, window) + QPoint(8, -70), QSize(window.width() - 24, kBarHeight)});
    m_volumeBar.OnSize({Origin(Panel, window) + QPoint(364, -42), QSize(58, kBarHeight)});
}

void SkinControls::ShowButtons(bool visible) {
    for (const ButtonPlan& plan : kButtons) (this->*plan.button).setVisible(visible);
}
