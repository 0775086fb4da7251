#include "player/window/P2PSettingsDlg.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include "shared/Profile.h"

namespace {

constexpr char kSection[] = "KZStream";

P2PSettings ReadSettings(const CProfile& profile) {
    P2PSettings settings;
    settings.MaxCon = profile.GetProfileInt(kSection, "MaxCon", settings.MaxCon);
    settings.BufferTime = profile.GetProfileInt(kSection, "BufferTime", settings.BufferTime);
    settings.Port = profile.GetProfileInt(kSection, "Port", settings.Port);
    settings.ShowTime = profile.GetProfileInt(kSection, "ShowTime", settings.ShowTime) != 0;
    return settings;
}

void WriteSettings(CProfile& profile, const P2PSettings& settings) {
    profile.WriteProfileInt(kSection, "MaxCon", settings.MaxCon);
    profile.WriteProfileInt(kSection, "BufferTime", settings.BufferTime);
    profile.WriteProfileInt(kSection, "Port", settings.Port);
    profile.WriteProfileInt(kSection, "ShowTime", settings.ShowTime);
}

void AddRow(QGridLayout& grid, const QString& label, QLineEdit* edit, const QString& hint) {
    const int row = grid.rowCount();
    grid.addWidget(new QLabel(label), row, 0);
    grid.addWidget(edit, row, 1);
    grid.addWidget(new QLabel(hint), row, 2);
}

}  // namespace

CP2PSettingsDlg::CP2PSettingsDlg(QWidget* parent, CProfile& profile)
    : QDialog(parent),
      m_profile(profile),
      m_settings(ReadSettings(profile)),
      m_editMaxCon(new QLineEdit(this)),
      m_editBufferTime(new QLineEdit(this)),
      m_editPort(new QLineEdit(this)),
      m_checkShowTime(new QCheckBox("显示时间状态", this)) {
    setWindowTitle("系统设置");
    BuildControls();
}

void CP2PSettingsDlg::BuildControls() {
    auto* group = new QGroupBox("P2P参数设置");
    auto* grid = new QGridLayout(group);
    AddRow(*grid, "最大连接数:", m_editMaxCon, "(2-1000)");
    AddRow(*grid, "缓冲区大小:", m_editBufferTime, "帧(0-200)");
    AddRow(*grid, "本地端口:", m_editPort, {});
    grid->addWidget(m_checkShowTime, grid->rowCount(), 0, 1, -1);

    auto* buttons = new QDialogButtonBox;
    buttons->addButton("确定", QDialogButtonBox::AcceptRole);
    buttons->addButton("取消", QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CP2PSettingsDlg::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* column = new QVBoxLayout(this);
    column->addWidget(group);
    column->addWidget(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);
}

bool CP2PSettingsDlg::DoModal() {
    m_editMaxCon->setText(QString::number(m_settings.MaxCon));
    m_editBufferTime->setText(QString::number(m_settings.BufferTime));
    m_editPort->setText(QString::number(m_settings.Port));
    m_checkShowTime->setChecked(m_settings.ShowTime);
    m_editMaxCon->setFocus();
    m_editMaxCon->selectAll();
    return exec() == Accepted;
}

void CP2PSettingsDlg::OnOK() {
    const auto maxCon = ReadNumber(*m_editMaxCon, 2, 1000);
    if (!maxCon) return;
    const auto port = ReadNumber(*m_editPort, 0, std::numeric_limits<int>::max());
    if (!port) return;
    const auto bufferTime = ReadNumber(*m_editBufferTime, 0, 200);
    if (!bufferTime) return;

    m_settings = {*maxCon, *port, *bufferTime, m_checkShowTime->isChecked()};
    WriteSettings(m_profile, m_settings);
    accept();
}

std::optional<int> CP2PSettingsDlg::ReadNumber(QLineEdit& edit, int least, int most) {
    bool isNumber = false;
    const int number = edit.text().toInt(&isNumber);
    if (isNumber && number >= least && number <= most) return number;
    QMessageBox::warning(this, QCoreApplication::applicationName(),
                         QString("请键入一个 %1 和 %2 之间的整数。").arg(least).arg(most));
    edit.setFocus();
    edit.selectAll();
    return std::nullopt;
}
