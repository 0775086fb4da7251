#include "recorder/app/RecorderPanel.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QToolButton>

#include "recorder/app/controls/ColorComboBox.h"
#include "recorder/app/controls/Look.h"
#include "recorder/engine/FormatList.h"
#include "recorder/engine/RecordingState.h"
#include "shared/QtText.h"

namespace {

constexpr QColor kGreenText(0, 128, 0);
constexpr int kDescriptionLines = 8;
constexpr int kDescriptionColumns = 29;
constexpr int kRowSpacing = 8;

constexpr char kDescriptionLook[] =
    "QPlainTextEdit { color: black; background: rgb(51, 133, 200); border-radius: 5px; padding: 4px }";
constexpr char kLevelLook[] =
    "QProgressBar { background: palette(midlight); border-radius: 3px }"
    "QProgressBar::chunk { background: #2a9d55; border-radius: 3px }";

struct ButtonLook {
    RecorderCommand command;
    Icon icon;
    const char* text;
    const char* tip;
    const char* caption;
};

constexpr ButtonLook kMainButtons[] = {
    {RecorderCommand::Start, Icon::Start, ">", "开始录制(F8)", "录制"},
    {RecorderCommand::Pause, Icon::Pause, "||", "暂停录制(F9)", "暂停"},
    {RecorderCommand::Stop, Icon::Stop, "[]", "停止录制(F10)", "停止"},
    {RecorderCommand::Settings, Icon::Settings, "设置", "设置其他参数", "设置"},
    {RecorderCommand::ScreenPen, Icon::Pen, "画笔", "屏幕画笔(F11)", "画笔"},
    {RecorderCommand::About, Icon::About, "？", "关于墨鹭影记", ""},
};

QString ButtonName(RecorderCommand command) {
    return QString::number(static_cast<int>(command));
}

QFrame* MakeRule() {
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setFixedHeight(1);
    SetColor(rule, QPalette::WindowText, rule->palette().color(QPalette::Midlight));
    return rule;
}

}  // namespace

CRecorderPanel::CRecorderPanel(QWidget* parent) : QWidget(parent) {
    auto* rows = new QVBoxLayout(this);
    rows->setSpacing(kRowSpacing);
    rows->addLayout(MakeButtonRows());
    rows->addWidget(MakeRule());
    rows->addLayout(MakeFormatRow());
    rows->addLayout(MakeDescriptionRow());
    rows->addLayout(MakePathRow());
    ShowElapsedTime(0);
    ShowState(RecordingState::Stopped);
}

void CRecorderPanel::ShowState(RecordingState state) {
    const bool stopped = state == RecordingState::Stopped;
    Button(RecorderCommand::Start)->setEnabled(state != RecordingState::Recording);
    Button(RecorderCommand::Pause)->setEnabled(state == RecordingState::Recording);
    Button(RecorderCommand::Stop)->setEnabled(!stopped);
    for (const auto command :
         {RecorderCommand::Settings, RecorderCommand::ChooseOutput, RecorderCommand::Play}) {
        Button(command)->setEnabled(stopped);
    }
    m_comboFormat->setEnabled(stopped);
    if (state != RecordingState::Recording) ShowLevel(0);
}

void CRecorderPanel::ShowFormat(int index) {
    m_comboFormat->setCurrentIndex(index);
    m_editDesc->setPlainText(ToQt(kFormatList.at(index).description));
}

void CRecorderPanel::ShowOutputPath(const std::filesystem::path& path) {
    m_editPath->setText(ToQt(path.native()));
}

void CRecorderPanel::ShowElapsedTime(unsigned seconds) {
    m_labelTime->setText(
        QString::asprintf("%02u:%02u:%02u", seconds / 3600, seconds % 3600 / 60, seconds % 60));
}

void CRecorderPanel::ShowLevel(int peak) {
    m_progLevel->setValue(peak);
}

void CRecorderPanel::FocusStartButton() {
    Button(RecorderCommand::Start)->setFocus();
}

QAbstractButton* CRecorderPanel::AddButton(RecorderCommand command, Icon icon, const char* text,
                                           const char* tip) {
    auto* button = new QToolButton(this);
    button->setObjectName(ButtonName(command));
    button->setText(text);
    button->setIcon(LoadIcon(icon));
    button->setToolTip(tip);
    button->setIconSize(QSize(3, 3) * fontMetrics().height() / 2);
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, [this, command] { emit Commanded(command); });
    return button;
}

QAbstractButton* CRecorderPanel::Button(RecorderCommand command) const {
    return findChild<QAbstractButton*>(ButtonName(command));
}

QLayout* CRecorderPanel::MakeButtonRows() {
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(0);
    int column = 0;
    for (const ButtonLook& look : kMainButtons) {
        QAbstractButton* button = AddButton(look.command, look.icon, look.text, look.tip);
        button->setIconSize(QSize(2, 2) * fontMetrics().height());
        grid->addWidget(button, 0, column);
        grid->addWidget(MakeHint(look.caption), 1, column++, Qt::AlignHCenter);
    }
    m_labelTime = new QLabel;
    QFont large = font();
    large.setPixelSize(fontInfo().pixelSize() * 3 / 2);
    m_labelTime->setFont(large);
    grid->addWidget(m_labelTime, 0, column, 2, 1, Qt::AlignRight);
    grid->setColumnStretch(column, 1);
    return grid;
}

QLayout* CRecorderPanel::MakeFormatRow() {
    m_comboFormat = new CColorComboBox(this);
    for (const FormatVariant& variant : kFormatList)
        m_comboFormat->AddItem(ToQt(variant.text), QColor(variant.colour));
    connect(m_comboFormat, &QComboBox::activated, this, &CRecorderPanel::FormatChosen);

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("文件类型:"));
    row->addWidget(m_comboFormat, 1);
    return row;
}

QLayout* CRecorderPanel::MakeDescriptionRow() {
    m_editDesc = new QPlainTextEdit;
    m_editDesc->setReadOnly(true);
    m_editDesc->setFixedSize(kDescriptionColumns * fontMetrics().horizontalAdvance("墨"),
                             kDescriptionLines * fontMetrics().lineSpacing());
    m_editDesc->setStyleSheet(kDescriptionLook);

    m_progLevel = new QProgressBar;
    m_progLevel->setOrientation(Qt::Vertical);
    m_progLevel->setRange(0, INT16_MAX);
    m_progLevel->setTextVisible(false);
    m_progLevel->setStyleSheet(kLevelLook);
    m_progLevel->setFixedSize(fontMetrics().height() * 2 / 3, m_editDesc->height());

    auto* row = new QHBoxLayout;
    row->addWidget(m_editDesc);
    row->addWidget(m_progLevel);
    return row;
}

QLayout* CRecorderPanel::MakePathRow() {
    auto* row = new QHBoxLayout;
    row->addWidget(AddButton(RecorderCommand::ChooseOutput, Icon::Folder, "路径", "修改要录制的文件名"));
    m_editPath = new QLineEdit(this);
    m_editPath->setReadOnly(true);
    SetColor(m_editPath, QPalette::Text, kGreenText);
    row->addWidget(m_editPath);
    row->addWidget(AddButton(RecorderCommand::Play, Icon::Play, "播放", "播放文件"));
    return row;
}
