/*
 * Shows a tray menu and turns clicks on its items, and a double click on the icon, into signals.
 * What a command does is left to whoever connects to them. ShowState sets both the enabled items
 * and the icon, and the constructor ends with it so that the two agree from the start.
 */
#include "recorder/app/TrayIcon.h"

#include "recorder/engine/RecordingState.h"
#include "recorder/res/Icons.h"

// The initialisers call AddItem, which fills m_menu, so m_menu has to stay declared ahead of the
// three item pointers.
CTrayIcon::CTrayIcon()
    : m_start(AddItem(RecorderCommand::Start, "开始录制(F8)", LoadIcon(Icon::Start))),
      m_pause(AddItem(RecorderCommand::Pause, "暂停录制(F9)", LoadIcon(Icon::Pause))),
      m_stop(AddItem(RecorderCommand::Stop, "停止录制(F10)", LoadIcon(Icon::Stop))) {
    AddItem(RecorderCommand::ScreenPen, "屏幕画笔(&F11)", LoadIcon(Icon::Pen));
    m_menu.addSeparator();
    AddItem(RecorderCommand::ShowHide, "显示/隐藏(&H)");
    AddItem(RecorderCommand::Exit, "退出软件(&Q)");
    setContextMenu(&m_menu);
    setToolTip("墨鹭影记");
    m_menu.setWindowTitle(toolTip());
    connect(this, &QSystemTrayIcon::activated, this, &CTrayIcon::OnTrayNotify);
    ShowState(RecordingState::Stopped);
}

// A state that is neither Recording nor Stopped enables Start and Stop, disables Pause and keeps
// the Recording icon.
void CTrayIcon::ShowState(RecordingState state) {
    m_start->setEnabled(state != RecordingState::Recording);
    m_pause->setEnabled(state == RecordingState::Recording);
    m_stop->setEnabled(state != RecordingState::Stopped);
    SetTrayIcon(state == RecordingState::Stopped ? Icon::Orvex : Icon::Recording);
}

void CTrayIcon::SetTrayIcon(Icon icon) {
    setIcon(LoadIcon(icon));
}

void CTrayIcon::OnTrayNotify(ActivationReason reason) {
    if (reason == DoubleClick) emit DoubleClicked();
}

QAction* CTrayIcon::AddItem(RecorderCommand command, const QString& text, const QIcon& icon) {
    QAction* item = m_menu.addAction(icon, text);
    // Queued, so that the menu has gone before the command shows a box or takes a picture.
    connect(
        item, &QAction::triggered, this, [this, command] { emit Commanded(command); }, Qt::QueuedConnection);
    return item;
}
