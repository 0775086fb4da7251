/*
 * Builds the settings dialog from a sound group, a region group, frame rates and check boxes, and
 * writes the choices back. The controls start from the current settings, except the autorun box,
 * which asks the desktop. A frame rate is stored as soon as it is chosen, while the check boxes
 * and the sound group wait for OnOK. There the region goes first, since it alone can refuse and
 * keep the dialog open.
 */
#include "recorder/app/settings/SettingsDlg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "platform/Desktop.h"
#include "platform/Screen.h"
#include "recorder/app/RecorderSettings.h"
#include "recorder/app/controls/Look.h"
#include "recorder/app/settings/RegionGroup.h"
#include "recorder/app/settings/SoundGroup.h"

namespace {

constexpr QColor kResolutionText(50, 100, 50);

// Both the query and the change take the entry from here, so they agree on its name. The path is
// that of the running program.
DesktopEntry AutorunEntry() {
    return {.name = "Orvex", .program = QCoreApplication::applicationFilePath().toStdString()};
}

bool IsAutorunShortcutPresent(CDesktop& desktop) {
    return desktop.HasAutostart(AutorunEntry().name);
}

QCheckBox* AddOption(QLayout& layout, const QString& text, bool checked) {
    auto* box = new QCheckBox(text);
    box->setChecked(checked);
    layout.addWidget(box);
    return box;
}

}  // namespace

CSettingsDlg::CSettingsDlg(const Subjects& subjects, QWidget* owner)
    : QDialog(owner),
      m_settings(subjects.settings),
      m_desktop(subjects.desktop),
      m_soundGroup(new CSoundGroup(subjects.settings, subjects.sound, subjects.desktop)),
      m_regionGroup(new CRegionGroup(subjects.region, subjects.screen.Bounds())) {
    setWindowTitle("设置语音及屏幕质量");
    // Only the main dialog waits; the region's ring can be dragged meanwhile.
    setWindowModality(Qt::WindowModal);

    auto* grid = new QGridLayout(this);
    // Holds the dialog at the size its contents ask for, so the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->setSpacing(kGroupSpacing);
    // The groups are made without a parent; adding them to the dialog's grid makes them its
    // children, which it deletes.
    grid->addWidget(m_soundGroup, 0, 0);
    grid->addWidget(MakeFrameRateGroup(subjects.screen), 1, 0);
    grid->addWidget(MakeOptions(), 0, 1);
    grid->addWidget(m_regionGroup, 1, 1);
    grid->addLayout(MakeButtons(), 2, 0, 1, 2);
}

QWidget* CSettingsDlg::MakeFrameRateGroup(CScreen& screen) {
    auto* grid = new QGridLayout;
    for (int place = 0; const int fps : RecorderSettings::kFrameRates) {
        auto* radio = new QRadioButton(QString("%1帧/秒").arg(fps));
        // Set before the connection is made, so the initial tick writes nothing back. If the
        // stored rate is not in the list, no button is ticked and the rate stays until the user
        // chooses one.
        radio->setChecked(fps == m_settings.fps);
        // Fires for the button that goes off as well as for the one that comes on; only the latter
        // may store its rate.
        connect(radio, &QRadioButton::toggled, this, [this, fps](bool chosen) {
            if (chosen) m_settings.fps = fps;
        });
        // Two to a row: the third rate, at place 2, lands in row 1, column 0.
        grid->addWidget(radio, place / 2, place % 2);
        ++place;
    }
    const Rect bounds = screen.FullScreen();
    auto* resolution = new QLabel(
        QString::asprintf("全屏分辨率:\r\n%dx%dx%d位 \r\n", bounds.Width(), bounds.Height(), screen.Depth())
            .trimmed());
    SetColor(resolution, QPalette::WindowText, kResolutionText);
    // rowCount is the first row below the buttons, however many rates there are.
    grid->addWidget(resolution, grid->rowCount(), 0, 1, 2);

    // Radio buttons exclude one another within a parent, so a widget of their own keeps the rates
    // apart from the region's "full screen" button.
    auto* group = new QWidget;
    LayOutGroup(*group, new QLabel("屏幕帧率"), grid);
    return group;
}

QWidget* CSettingsDlg::MakeOptions() {
    auto* rows = new QVBoxLayout;
    m_chkAutorun = AddOption(*rows, "开机自动运行录制", IsAutorunShortcutPresent(m_desktop));
    m_chkHideTray = AddOption(*rows, "不显示右下角图标", m_settings.hideTray);
    m_chkInfoBar = AddOption(*rows, "显示KZ信息页", m_settings.showInfoBar);
    // Pushes the last option down to the bottom of the group.
    rows->addStretch();
    m_chkNoConfirm = AddOption(*rows, "不弹出录播确认框", m_settings.noConfirm);
    SetColor(m_chkAutorun, QPalette::WindowText, Qt::red);
    SetColor(m_chkHideTray, QPalette::WindowText, Qt::red);

    auto* group = new QWidget;
    // This group has no heading; an empty label takes its place.
    LayOutGroup(*group, new QLabel, rows);
    return group;
}

QLayout* CSettingsDlg::MakeButtons() {
    auto* ok = new QPushButton("确定");
    // Enter in one of the region's fields therefore acts as OK and applies the typed numbers.
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CSettingsDlg::OnOK);
    auto* cancel = new QPushButton("取消");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

void CSettingsDlg::OnOK() {
    // The group has already told the user why. Returning before anything below is stored leaves
    // the dialog open for a correction.
    if (!m_regionGroup->Apply()) return;
    m_soundGroup->Apply(m_settings);
    m_settings.hideTray = m_chkHideTray->isChecked();
    m_settings.showInfoBar = m_chkInfoBar->isChecked();
    m_settings.noConfirm = m_chkNoConfirm->isChecked();
    // The box shows what is on the disk, so a failure is seen the next time the dialog opens.
    std::ignore = m_desktop.SetAutostart(AutorunEntry(), m_chkAutorun->isChecked());
    accept();
}
