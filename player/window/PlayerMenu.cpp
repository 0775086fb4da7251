#include "player/window/PlayerMenu.h"

#include <QMenu>
#include <QScreen>

namespace {

constexpr int kLowestHeightForFullScreen = 36;

QAction* AddCommand(QMenu& menu, const QString& text, Command command) {
    QAction* action = menu.addAction(text);
    action->setData(static_cast<int>(command));
    return action;
}

void AddHistory(QMenu& menu, const QStringList& history) {
    for (const QString& entry : history) menu.addAction(QString(entry).replace('&', "&&"))->setData(entry);
    if (!history.isEmpty()) return;
    menu.setSeparatorsCollapsible(false);
    menu.addSeparator();
}

void AddSettings(QMenu& menu) {
    AddCommand(menu, "查看P2P连接信息(&I)", Command::P2PInfo);
    AddCommand(menu, "系统P2P设置(&S)", Command::Settings);
    menu.addSeparator();
    AddCommand(menu, "安装墨鹭影记解码器(&C)", Command::InstallDecoder);
    AddCommand(menu, "设置浏览器启动(&E)", Command::RegisterProtocol);
    menu.addSeparator();
    AddCommand(menu, "视频属性(&P)", Command::VideoProperties);
}

void Fill(QMenu& menu, const QWidget& window, const QStringList& history) {
    AddCommand(menu, "打开文件(&N)", Command::OpenFile);
    AddCommand(menu, "输入P2P节目地址(&G)", Command::EnterProgramAddress);
    AddHistory(*menu.addMenu("最近播放..."), history);
    menu.addSeparator();
    AddCommand(menu, "停止播放(&O)", Command::Stop);
    QAction* fullScreen = AddCommand(menu, "全屏播放(&F)", Command::FullScreen);
    fullScreen->setCheckable(window.isFullScreen());
    fullScreen->setChecked(window.isFullScreen());
    fullScreen->setEnabled(window.height() >= kLowestHeightForFullScreen);
    menu.addSeparator();
    AddSettings(*menu.addMenu("查看设置"));
    AddCommand(menu, "关于Talvin(&A)", Command::About);
}

}  // namespace

MenuChoice TrackPlayerMenu(QWidget& window, QPoint onScreen, const QStringList& history) {
    QMenu menu(&window);
    Fill(menu, window, history);
    const QPoint above = onScreen - QPoint(0, menu.sizeHint().height());
    const QAction* chosen = menu.exec(above.y() >= window.screen()->geometry().top() ? above : onScreen);
    if (!chosen) return {};
    const QVariant choice = chosen->data();
    if (choice.typeId() == QMetaType::QString) return choice.toString();
    return static_cast<Command>(choice.toInt());
}
