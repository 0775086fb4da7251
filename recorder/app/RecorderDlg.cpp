#include "recorder/app/RecorderDlg.h"

#include <malloc.h>

#include <thread>

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QStandardPaths>

#include "platform/WindowFinder.h"
#include "recorder/app/AboutDlg.h"
#include "recorder/app/PlayerLauncher.h"
#include "recorder/app/RecorderPrompts.h"
#include "recorder/app/info/InfoBarDlg.h"
#include "recorder/app/settings/SettingsDlg.h"
#include "recorder/engine/OutputFactory.h"
#include "recorder/engine/output/jpeg/JpegOutput.h"
#include "shared/QtText.h"

namespace {

std::filesystem::path DefaultOutputFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::MoviesLocation).toStdString() + "/Screen";
}

}  // namespace

CRecorderDlg::CRecorderDlg(const RecorderHost& host)
    : QDialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_host(host),
      m_settings(RecorderSettings::Load(host.profile, DefaultOutputFolder())),
      m_makers(Makers::Load(host.profile)),
      m_region(host.windows, host.windowChooser),
      m_session(
          host.devices,
          {.callOnWaveInData =
               [this] { QMetaObject::invokeMethod(this, &CRecorderDlg::OnWaveInData, Qt::QueuedConnection); },
           .callStop =
               [this] { QMetaObject::invokeMethod(this, &CRecorderDlg::OnStop, Qt::QueuedConnection); }}),
      m_panel(new CRecorderPanel(this)),
      m_hotKeys(host.hotKeys, host.replaced) {
    setWindowTitle("墨鹭影记5 ");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_panel);

    ConnectCommands();
    m_trayIcon.setVisible(!m_settings.hideTray);
    CreateInfoBar();

    std::error_code ignored;
    create_directories(m_settings.outputFolder, ignored);
    m_outputName.MakeOutputName(m_settings.outputFolder, kFormatList[m_settings.formatIndex].extension);
    m_panel->ShowFormat(m_settings.formatIndex);
    m_panel->ShowOutputPath(m_outputName.Path());
}

void CRecorderDlg::OnCommand(RecorderCommand command) {
    switch (command) {
    case RecorderCommand::Start:
        return OnStart();
    case RecorderCommand::Pause:
        return OnPause();
    case RecorderCommand::Stop:
        return OnStop();
    case RecorderCommand::ChooseOutput:
        return OnChooseOutput();
    case RecorderCommand::Play:
        return OnPlay();
    case RecorderCommand::Exit:
        return OnExit();
    case RecorderCommand::ShowHide:
        return OnShowHide();
    case RecorderCommand::Settings:
        return OnSettings();
    case RecorderCommand::ScreenPen:
        return OnScreenPen();
    case RecorderCommand::About:
        return OnAbout();
    }
}

void CRecorderDlg::BringForward() {
    // The pen's canvas would hide it.
    m_dlgPen.StopDrawing();
    showNormal();
    raise();
    QWidget* box = QApplication::activeModalWidget();
    (box ? box : this)->activateWindow();
}

void CRecorderDlg::TellUnavailableHotKeys() {
    if (!m_hotKeys.Unavailable().empty()) TellHotKeysTaken(this, m_hotKeys.Unavailable());
}

void CRecorderDlg::ConnectCommands() {
    connect(m_panel, &CRecorderPanel::Commanded, this, &CRecorderDlg::OnCommand);
    connect(m_panel, &CRecorderPanel::FormatChosen, this, &CRecorderDlg::OnSelChangeFormat);
    connect(&m_elapsedTimer, &QTimer::timeout, this, &CRecorderDlg::ShowElapsedTime);
    // Queued, because a command may show a box, and keys must still be read meanwhile.
    connect(&m_hotKeys, &CHotKeyCommands::Commanded, this, &CRecorderDlg::OnCommand, Qt::QueuedConnection);
    connect(&m_trayIcon, &CTrayIcon::Commanded, this, &CRecorderDlg::OnCommand);
    connect(&m_trayIcon, &CTrayIcon::DoubleClicked, this, &CRecorderDlg::BringForward);
    // The system menu is the window manager's, so our item in it opens with a right click instead.
    addAction("关于 墨鹭影记(&A)...", this, &CRecorderDlg::OnAbout);
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void CRecorderDlg::OnStart() {
    if (m_session.State() == RecordingState::Recording) return;
    if (m_session.State() == RecordingState::Paused) {
        m_session.Resume();
    } else if (!StartRecording()) {
        return;
    }
    hide();
    ShowState();
}

bool CRecorderDlg::StartRecording() {
    // The next lesson may begin without an answer about the last; any other box has to be answered.
    if (m_offerToPlay) m_offerToPlay->done(QMessageBox::No);
    if (QApplication::activeModalWidget()) return false;

    if (m_settings.noConfirm) {
        m_outputName.AvoidEarlierRecording();
    } else {
        m_outputName.MakeOutputName(m_settings.outputFolder, kFormatList[m_settings.formatIndex].extension);
    }
    m_panel->ShowOutputPath(m_outputName.Path());
    const RecordingRequest request{.path = m_outputName.Path(),
                                   .formatIndex = m_settings.formatIndex,
                                   .fps = m_settings.RecordingFps(),
                                   .recordSound = m_settings.recordSound,
                                   .soundQuality = m_settings.soundQuality,
                                   .region = m_region.Region()};
    if (!m_settings.noConfirm && !ConfirmStart(this, request, m_host.devices.screen)) return false;

    const Rect bounds = m_host.devices.screen.Bounds();
    // A screen that the desktop declined to share has no size.
    if (bounds.IsEmpty()) {
        TellScreenLoss(this, m_host.devices.screen.Loss());
        return false;
    }
    const RecordingPlan plan = PlanRecording(request, bounds);
    m_region.FixForRecording(plan.region);
    // A failure of an earlier recording is none of this one's.
    m_host.devices.files.TakeFailure();
    const bool wasVisible = isVisible();
    HideForRecording();
    if (const StartResult result = m_session.Start(plan, MakeOutput(plan)); result != StartResult::Started) {
        setVisible(wasVisible);
        m_region.ReleaseFromRecording();
        ShowStartFailure(this, result, plan, m_host.devices.screen.Loss());
        return false;
    }
    m_outputName.MarkUsed();
    return true;
}

// The X server takes the dialog away, and the window manager its frame, some time after hide(). The first
// frame of a recording is grabbed at once, and is not to show them. Where the frame is, the server says: Qt
// learns of it some time after the dialog has come, and a key pressed at once comes before. A compositor
// that sends the screen's pictures (Wayland) draws the dialog fading out after that, which the screen waits
// out itself.
void CRecorderDlg::HideForRecording() {
    constexpr auto kLongestWait = std::chrono::milliseconds(300);
    constexpr auto kPoll = std::chrono::milliseconds(5);
    if (!isVisible()) return;
    const qreal scale = devicePixelRatioF();
    const QRect frame(frameGeometry().topLeft() * scale, frameGeometry().size() * scale);
    const Rect known{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
    const std::uintptr_t window = winId();
    m_host.devices.screen.ExpectLeaving(known.United(m_host.windows.ShownBounds(window)));
    hide();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kLongestWait.count() && !m_host.windows.ShownBounds(window).IsEmpty()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        std::this_thread::sleep_for(kPoll);
    }
}

void CRecorderDlg::OnPause() {
    m_session.Pause();
    ShowState();
}

void CRecorderDlg::OnStop() {
    const std::optional<RecordingSummary> summary = m_session.Stop();
    if (!summary) return;
    m_region.ReleaseFromRecording();
    // The allocator would keep the codecs' large buffers, and the recorder may stay open all day.
    malloc_trim(0);
    ShowState();
    BringForward();
    const RecordingPlan& plan = m_session.Plan();
    // A sequence of pictures is named by its first, which is a file that exists.
    const std::filesystem::path path =
        plan.code == OutputFormatCode::Jpeg ? CJpegOutput::PicturePath(plan.path, 0) : plan.path;
    const bool playable = plan.code != OutputFormatCode::Raw;
    if (summary->screenLost && !summary->failed)
        m_offerToPlay = OfferToPlayBeforeScreenLoss(this, path, *summary, playable);
    else if (summary->failed)
        m_offerToPlay =
            OfferToPlayWhatWasKept(this, path, *summary, m_host.devices.files.TakeFailure(), playable);
    else
        m_offerToPlay = OfferToPlay(this, path, *summary, playable);
    if (!m_offerToPlay) return;
    connect(m_offerToPlay, &QDialog::finished, this, [this](int answer) {
        if (answer == QMessageBox::Yes) PlayRecording();
    });
}

void CRecorderDlg::OnExit() {
    const bool wasRecording = m_session.State() != RecordingState::Stopped;
    OnStop();
    if (wasRecording && m_offerToPlay) {
        connect(m_offerToPlay, &QDialog::finished, this, [] { QCoreApplication::exit(); });
    } else {
        QCoreApplication::exit();
    }
}

void CRecorderDlg::OnChooseOutput() {
    if (m_session.State() != RecordingState::Stopped) return;
    const std::optional<std::filesystem::path> path = AskOutputFile(this, m_outputName.Path());
    if (!path) return;
    m_outputName.Choose(*path);
    m_panel->ShowOutputPath(*path);
    const int index = FindFormatIndex(OutputExtension(path->native()));
    if (index >= 0 && index != m_settings.formatIndex) OnSelChangeFormat(index);
    m_settings.outputFolder = path->parent_path();
    m_settings.SaveOutputFolder(m_host.profile);
}

void CRecorderDlg::OnSelChangeFormat(int index) {
    delete m_dlgInfoBar;
    m_settings.formatIndex = index;
    m_settings.SaveFormatIndex(m_host.profile);
    m_outputName.UpdateFileExtension(kFormatList.at(index).extension);
    m_panel->ShowFormat(index);
    m_panel->ShowOutputPath(m_outputName.Path());
    m_panel->FocusStartButton();
}

void CRecorderDlg::OnPlay() {
    if (const auto path = AskFileToPlay(this, m_outputName.Path()))
        LaunchPlayer(ToQt(path->native()), "Talvin");
}

void CRecorderDlg::OnSettings() {
    CSettingsDlg dialog({m_settings, m_region, m_host.devices.screen, m_host.devices.sound, m_host.desktop},
                        this);
    if (dialog.exec() != QDialog::Accepted) return;
    m_settings.SaveOptions(m_host.profile);
    CreateInfoBar();
}

void CRecorderDlg::OnScreenPen() {
    if (m_dlgPen.isHidden()) {
        hide();
        m_dlgPen.show();
    } else if (isHidden()) {
        m_dlgPen.OnTogglePen();
    } else {
        m_dlgPen.hide();
    }
}

void CRecorderDlg::OnShowHide() {
    setVisible(isHidden());
}

void CRecorderDlg::OnAbout() {
    CAboutDlg(m_makers, m_host.desktop, this).exec();
}

void CRecorderDlg::OnWaveInData() {
    if (const std::optional<int> level = m_session.OnWaveInData()) m_panel->ShowLevel(*level);
}

void CRecorderDlg::ShowState() {
    m_panel->ShowState(m_session.State());
    m_trayIcon.ShowState(m_session.State());
    ShowElapsedTime();
}

void CRecorderDlg::ShowElapsedTime() {
    m_panel->ShowElapsedTime(m_session.ElapsedSeconds());
    // The dialog is mostly hidden during a recording, and waking for it would be a tenth of the whole cost.
    if (!isVisible() || m_session.State() == RecordingState::Stopped) {
        m_elapsedTimer.stop();
    } else if (!m_elapsedTimer.isActive()) {
        m_elapsedTimer.start(std::chrono::seconds(1));
    }
}

void CRecorderDlg::PlayRecording() {
    const RecordingPlan& plan = m_session.Plan();
    if (plan.code == OutputFormatCode::Jpeg) {
        m_host.desktop.Open(plan.path.parent_path().native());
    } else {
        LaunchPlayer(ToQt(plan.path.native()));
    }
}

void CRecorderDlg::CreateInfoBar() {
    if (m_dlgInfoBar || !m_settings.showInfoBar || m_makers.infoPage.empty()) return;
    m_dlgInfoBar = new CInfoBarDlg(m_makers.infoPage, m_host.desktop, {}, this);
    layout()->addWidget(m_dlgInfoBar);
}

void CRecorderDlg::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (m_session.State() == RecordingState::Stopped) {
        OnExit();
    } else {
        hide();
    }
}

void CRecorderDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ShowElapsedTime();
}

void CRecorderDlg::hideEvent(QHideEvent* event) {
    // Unless its position is set, the dialog comes back lower by the height of its title bar.
    if (!event->spontaneous()) move(pos());
}
