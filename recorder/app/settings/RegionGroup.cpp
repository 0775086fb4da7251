/*
 * Keeps four number fields and a "full screen" button in step with the shared region selection.
 * Changes flow both ways: the controls call the selection, and its Changed signal comes back to
 * SetRegion, also during a pick, so the numbers follow the mouse. Typed numbers stay in the fields
 * until Apply parses them.
 */
#include "recorder/app/settings/RegionGroup.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "recorder/app/RecorderPrompts.h"
#include "recorder/app/controls/Look.h"
#include "recorder/app/region/RegionSelection.h"
#include "recorder/app/settings/TypedRegion.h"

CRegionGroup::CRegionGroup(CRegionSelection& selection, const Rect& screen)
    : m_selection(selection), m_screen(screen), m_radioFullScreen(new QRadioButton("全屏区域")) {
    // Creates the edits, which SetRegion below writes to without a check.
    LayOutGroup(*this, m_radioFullScreen, MakeControls());
    // Clicked comes from the user alone; toggled would also fire when SetRegion ticks the button.
    connect(m_radioFullScreen, &QRadioButton::clicked, this, &CRegionGroup::OnFullScreen);
    connect(&selection, &CRegionSelection::Changed, this, &CRegionGroup::SetRegion);
    connect(&selection, &CRegionSelection::PickedTooSmall, this, [this] { Tell(this, "区域太小"); });
    SetRegion(selection.Region());
}

bool CRegionGroup::Apply() {
    RegionTexts texts;
    std::ranges::transform(m_edits, texts.begin(), &QLineEdit::text);
    const TypedRegion typed = ParseRegion(texts, m_screen);
    if (typed.complaint.isEmpty()) {
        m_selection.SetRegion(typed.region);
        return true;
    }
    Tell(this, typed.complaint);
    // The complaint names the field at fault, which is selected so that typing replaces it.
    m_edits.at(typed.field)->setFocus();
    m_edits.at(typed.field)->selectAll();
    return false;
}

QLayout* CRegionGroup::MakeControls() {
    constexpr std::array kLabels = {"左:", "上:", "宽:", "高:"};
    auto* grid = new QGridLayout;
    grid->addWidget(MakePickButton("选择窗口", &CRegionGroup::OnPickWindow), 0, 0, 1, 2);
    grid->addWidget(MakePickButton("选择区域", &CRegionGroup::OnPickRegion), 0, 2, 1, 2);
    for (int i = 0; i < std::ssize(m_edits); ++i) {
        QLineEdit* edit = m_edits.at(i) = new QLineEdit;
        edit->setAlignment(Qt::AlignRight);
        edit->setFixedWidth(fontMetrics().horizontalAdvance("00000000"));
        connect(edit, &QLineEdit::textEdited, this, [this] { m_radioFullScreen->setChecked(false); });
        // Two pairs to a row below the pick buttons: for i = 3 the label is in row 2, column 2,
        // and the edit in column 3.
        grid->addWidget(new QLabel(kLabels.at(i)), 1 + i / 2, i % 2 * 2);
        grid->addWidget(edit, 1 + i / 2, i % 2 * 2 + 1);
    }
    return grid;
}

QWidget* CRegionGroup::MakePickButton(const QString& text, void (CRegionGroup::*onPick)()) {
    auto* button = new QPushButton(text);
    // Otherwise the button would take over the dialog's default role from OK when it gets the
    // focus.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, onPick] {
        // Has to precede the pick, which may emit Changed before it returns, and SetRegion's tick
        // would then be lost. A cancelled pick emits Changed as well, which restores the tick.
        m_radioFullScreen->setChecked(false);
        (this->*onPick)();
    });
    return button;
}

void CRegionGroup::SetRegion(const Rect& region) {
    // In the order of m_edits and the labels: left 100 and right 740 show as 100 and a width of
    // 640.
    const std::array numbers = {region.left, region.top, region.Width(), region.Height()};
    for (std::size_t i = 0; i < numbers.size(); ++i) m_edits.at(i)->setText(QString::number(numbers.at(i)));
    m_radioFullScreen->setChecked(region.IsEmpty());
}

void CRegionGroup::OnPickWindow() {
    m_selection.BeginPick(PickMode::Window);
}

void CRegionGroup::OnPickRegion() {
    m_selection.BeginPick(PickMode::Region);
}

void CRegionGroup::OnFullScreen() {
    // SetRegion with an empty region would keep a window that the desktop's chooser gave; this
    // drops it too.
    m_selection.UseFullScreen();
}
