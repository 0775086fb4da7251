#include "player/window/SetupCommands.h"

#include <QMessageBox>
#include <QStandardPaths>

#include "platform/Desktop.h"
#include "player/window/Installation.h"
#include "player/window/PlayerApp.h"

namespace {

bool Ask(QWidget& window, const QString& caption, const QString& question) {
    return QMessageBox::question(&window, caption, question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

}  // namespace

void OnRegisterProtocol(QWidget& window, CPlayerApp& app) {
    if (!Ask(window, "注册浏览器协议",
             "是否注册浏览器启动协议？\r\n\r\n注册后可通过在浏览器输入\"KZMP://文件名\" 来启动本播放器"))
        return;
    const DesktopEntry self{.name = "Talvin",
                            .program = CPlayerApp::applicationFilePath().toStdString(),
                            .version = app.Version().toStdString(),
                            .icon = (app.ExeDir() + "web/talvin.svg").toStdString()};
    const Registration outcome = RegisterUrlProtocol(app.Desktop(), self);
    if (outcome == Registration::Done)
        QMessageBox::information(&window, CPlayerApp::applicationName(), "设置完成");
    if (outcome == Registration::Failed)
        QMessageBox::warning(&window, CPlayerApp::applicationName(), "设置失败，无法注册浏览器启动协议。");
}

void OnInstallDecoder(QWidget& window, const CPlayerApp& app) {
    if (!Ask(window, "安装AVI解码器",
             "是否安装墨鹭影记编码器插件？\r\n\r\n"
             "安装后，可以用其他播放器打开“墨鹭影记”软件录制的高压缩AVI文件。\r\n\r\n"
             "注意：win7用户可能需要管理员权限运行本播放器后才能安装本编码插件。"))
        return;
    const QString userData = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!InstallDecoder((app.ExeDir() + "codec").toStdString(), userData.toStdString()))
        QMessageBox::warning(&window, CPlayerApp::applicationName(), "安装失败，无法复制解码器文件。");
}
