#include "recorder/app/RecorderPrompts.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "recorder/res/Icons.h"
#include "shared/Arithmetic.h"
#include "shared/QtText.h"

namespace {

constexpr int kIconSize = 40;
constexpr char kCommonFilters[] = "AVI格式(*.avi);;Flash视频(*.flv);;Flash动画(*.swf);;wmv视频(*.wmv)";

QMessageBox* MakeBox(QWidget* owner, QMessageBox::Icon icon, const QString& caption, QString text,
                     QMessageBox::StandardButtons buttons = QMessageBox::Ok) {
    auto* box = new QMessageBox(icon, caption, text.remove('\r'), buttons, owner);
    if (icon == QMessageBox::Question) box->setIconPixmap(LoadIcon(Icon::About).pixmap(kIconSize));
    if (icon == QMessageBox::Information) box->setIconPixmap(LoadIcon(Icon::Orvex).pixmap(kIconSize));
    // A path may look like markup.
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    return box;
}

/// A box that only tells, and stands in the way of nothing: a hot key still starts a recording.
void ShowBeside(QMessageBox* box) {
    box->setWindowModality(Qt::NonModal);
    box->show();
}

QString ConfirmationText(const RecordingRequest& request) {
    return ToQt(kFormatList.at(request.formatIndex).text) + "\r\n录制文件: " + ToQt(request.path.native()) +
           "\r\n录制声音: " + (request.recordSound ? "是" : "不录制") +
           QString::asprintf("\r\n屏幕帧率: %d 帧每秒", request.fps) +
           "\r\n\r\n录制开始后软件将缩小到右下角图标。\r\n( 要停止录制请从右下角菜单停止或按F10键停止)";
}

QString FailureText(WriteFailure failure) {
    return failure == WriteFailure::DiskFull ? "磁盘已满" : "写入文件失败";
}

QString LossText(ScreenLoss loss) {
    switch (loss) {
    case ScreenLoss::NoPortal:
        return "桌面没有提供屏幕共享（xdg-desktop-portal 的 ScreenCast）";
    case ScreenLoss::Declined:
        return "没有选择要共享的屏幕";
    case ScreenLoss::Ended:
    case ScreenLoss::NoLoss:
        break;
    }
    return "屏幕共享已结束";
}

std::optional<std::filesystem::path> Chosen(const QString& name) {
    return name.isEmpty() ? std::nullopt : std::optional<std::filesystem::path>(name.toStdString());
}

}  // namespace

void Tell(QWidget* owner, const QString& text) {
    MakeBox(owner, QMessageBox::NoIcon, QCoreApplication::applicationName(), text)->exec();
}

void TellHotKeysTaken(QWidget* owner, const std::vector<int>& functionKeys) {
    QStringList names;
    for (const int key : functionKeys) names << QString("F%1").arg(key);
    const QString text = "热键 " + names.join("、") + " 不可用：已被其他程序占用，或未获桌面允许。\r\n" +
                         "请用窗口上的按钮或右下角图标的菜单操作。";
    ShowBeside(MakeBox(owner, QMessageBox::Warning, QCoreApplication::applicationName(), text));
}

void TellToBindHotKeys(QWidget* owner, const QString& program) {
    const QString text =
        "在这个桌面上，F8、F9、F10、F11 只在本程序的窗口有焦点时有效。\r\n"
        "要在任何程序中使用它们，请在桌面的键盘设置里添加自定义快捷键。\r\n"
        "F8 运行的命令：\r\n\r\n    \"" +
        program + "\" F8\r\n\r\nF9、F10、F11 同样。";
    ShowBeside(MakeBox(owner, QMessageBox::Information, QCoreApplication::applicationName(), text));
}

bool ConfirmStart(QWidget* owner, const RecordingRequest& request, CScreen& screen) {
    QString text = ConfirmationText(request);
    QMessageBox::StandardButtons buttons = QMessageBox::Ok | QMessageBox::Cancel;
    if (screen.IsDwmCompositionOn()) {
        text +=
            "\r\n\r\n注意：win7用户关闭透明桌面效果速度更快！\r\n "
            "点击\"是(Yes)\"将关闭透明效果,\"否(No)\",直接录制";
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    const int answer = MakeBox(owner, QMessageBox::Information, "开始录制", text, buttons)->exec();
    if (answer == QMessageBox::Yes) screen.DisableDwmComposition();
    return answer == QMessageBox::Ok || answer == QMessageBox::Yes || answer == QMessageBox::No;
}

void ShowStartFailure(QWidget* owner, StartResult result, const RecordingPlan& plan, ScreenLoss loss) {
    switch (result) {
    case StartResult::GrabberFailed:
        if (loss != ScreenLoss::NoLoss) return TellScreenLoss(owner, loss);
        return Tell(owner, "启动录制失败!");
    case StartResult::H264Failed:
        return Tell(owner, "启动H264编码失败!");
    case StartResult::WindowsMediaFailed:
        return Tell(owner, "创建文件失败!\r\n录制WMV文件需要本机已安装微软的windows media format ");
    case StartResult::SoundEncoderFailed:
        return Tell(owner, "所选的语音编码不能正常打开,请另外选择");
    case StartResult::DiskFull:
        return TellNothingRecorded(owner, WriteFailure::DiskFull);
    case StartResult::FileFailed:
        if (plan.code == OutputFormatCode::Avi) {
            MakeBox(owner, QMessageBox::Critical, "系统错误",
                    QString::asprintf("Open File %s 失败\r\n", plan.path.c_str()))
                ->exec();
        }
        return ShowFileFailure(owner, plan.path);
    case StartResult::Started:
        return;
    }
}

void ShowFileFailure(QWidget* owner, const std::filesystem::path& path) {
    // The path tells which folder: one on a stick that was pulled out is gone, another may be read-only.
    Tell(owner, "创建文件失败!\r\n请检查该录制的文件是否被其他软件打开，或文件夹是否有权限写文件.\r\n" +
                    ToQt(path.native()));
}

namespace {

QString SoundLostNote(const RecordingSummary& summary) {
    return summary.soundLost ? "录制中声音设备断开后未能恢复，此后的内容没有声音。\r\n\r\n" : "";
}

QMessageBox* OfferWhatWasKept(QWidget* owner, const std::filesystem::path& path,
                              const RecordingSummary& summary, const QString& why, bool playable) {
    if (!summary.holdsPicture) {
        Tell(owner, why + "，未能录制。");
        return nullptr;
    }
    const QString stopped = SoundLostNote(summary) + why + "，录制已停止。\r\n停止之前录制的内容已保存";
    if (!playable) {
        QMessageBox* box =
            MakeBox(owner, QMessageBox::NoIcon, QCoreApplication::applicationName(),
                    stopped + ":\r\n" + ToQt(path.native()) + "\r\n\r\n这种格式的文件不能用播放器播放。");
        box->open();
        return box;
    }
    QMessageBox* box =
        MakeBox(owner, QMessageBox::NoIcon, QCoreApplication::applicationName(),
                stopped + "，是否立即播放:\r\n" + ToQt(path.native()), QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::Yes);
    box->open();
    return box;
}

}  // namespace

void TellNothingRecorded(QWidget* owner, WriteFailure failure) {
    Tell(owner, FailureText(failure) + "，未能录制。");
}

void TellScreenLoss(QWidget* owner, ScreenLoss loss) {
    Tell(owner, LossText(loss) + "，未能录制。");
}

QMessageBox* OfferToPlayWhatWasKept(QWidget* owner, const std::filesystem::path& path,
                                    const RecordingSummary& summary, WriteFailure failure, bool playable) {
    return OfferWhatWasKept(owner, path, summary, FailureText(failure), playable);
}

QMessageBox* OfferToPlayBeforeScreenLoss(QWidget* owner, const std::filesystem::path& path,
                                         const RecordingSummary& summary, bool playable) {
    return OfferWhatWasKept(owner, path, summary, LossText(ScreenLoss::Ended), playable);
}

QMessageBox* OfferToPlay(QWidget* owner, const std::filesystem::path& path, const RecordingSummary& summary,
                         bool playable) {
    // Stopped before the first picture reached the file, which is gone again: there is nothing to play.
    if (!summary.holdsPicture) return nullptr;
    QString text;
    if (summary.capturedFrames < summary.framesWritten / 2) {
        text =
            QString::asprintf("注:帧率较慢(%d%%),请降低屏幕分辨率以获得更流畅的录制效果\r\n\r\n",
                              static_cast<int>(MulDiv(100, summary.capturedFrames, summary.framesWritten)));
    }
    if (!playable) {
        text += "文件录制完成:\r\n" + ToQt(path.native()) + "\r\n\r\n这种格式的文件不能用播放器播放。";
        QMessageBox* box = summary.soundLost
                               ? MakeBox(owner, QMessageBox::NoIcon, QCoreApplication::applicationName(),
                                         SoundLostNote(summary) + text)
                               : MakeBox(owner, QMessageBox::Information, "录屏停止", text);
        box->open();
        return box;
    }
    text += "文件录制完成,是否立即播放:\r\n" + ToQt(path.native());
    // Like a full disk, lost sound is told under the program's name, in the one box that ends the recording.
    QMessageBox* box =
        summary.soundLost
            ? MakeBox(owner, QMessageBox::NoIcon, QCoreApplication::applicationName(),
                      SoundLostNote(summary) + text, QMessageBox::Yes | QMessageBox::No)
            : MakeBox(owner, QMessageBox::Question, "录屏停止", text, QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::Yes);
    box->open();
    return box;
}

std::optional<std::filesystem::path> AskOutputFile(QWidget* owner, const std::filesystem::path& current) {
    const QString filters = QString("全部(*.avi *.flv *.swf *.wmv *.jpg *.mp4);;") + kCommonFilters +
                            ";;Jpeg文件(*.jpg);;Mp4文件(*.mp4)";
    return Chosen(QFileDialog::getSaveFileName(owner, {}, ToQt(current.native()), filters));
}

std::optional<std::filesystem::path> AskFileToPlay(QWidget* owner, const std::filesystem::path& current) {
    const QString filters = QString("全部(*.avi *.flv *.swf *.wmv *.mp4);;") + kCommonFilters;
    return Chosen(QFileDialog::getOpenFileName(owner, {}, ToQt(current.native()), filters));
}
