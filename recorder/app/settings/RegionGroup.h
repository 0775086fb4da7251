#pragma once

#include <QWidget>
#include <array>

#include "shared/Rect.h"

class CRegionSelection;
class QLineEdit;
class QRadioButton;

/// The settings dialog's controls for the region. Picking and "full screen" take effect at once,
/// typed numbers when they are applied.
class CRegionGroup final : public QWidget {
public:
    CRegionGroup(CRegionSelection& selection, const Rect& screen);

    /// False, after telling the user why, when the numbers are no usable region.
    [[nodiscard]] bool Apply();

private:
    QLayout* MakeControls();
    QWidget* MakePickButton(const QString& text, void (CRegionGroup::*onPick)());
    void SetRegion(const Rect& region);
    void OnPickWindow();
    void OnPickRegion();
    void OnFullScreen();

    CRegionSelection& m_selection;
    Rect m_screen;
    QRadioButton* m_radioFullScreen;
    /// Left, top, width and height.
    std::array<QLineEdit*, 4> m_edits{};
};
