/*
 * Ties a sound group, a region group and four check boxes into one settings dialog. It keeps
 * references to the settings and the desktop, so both must outlive it.
 */
#pragma once

#include <QDialog>

class CDesktop;
class CRegionGroup;
class CRegionSelection;
class CScreen;
class CSoundGroup;
class CSoundSystem;
class QCheckBox;
struct RecorderSettings;

/// Changes `settings` on OK, and its frame rate at once. The caller stores them.
class CSettingsDlg final : public QDialog {
public:
    struct Subjects {
        RecorderSettings& settings;
        CRegionSelection& region;
        CScreen& screen;
        CSoundSystem& sound;
        CDesktop& desktop;
    };

    CSettingsDlg(const Subjects& subjects, QWidget* owner);

private:
    QWidget* MakeFrameRateGroup(CScreen& screen);
    QWidget* MakeOptions();
    QLayout* MakeButtons();
    void OnOK();

    RecorderSettings& m_settings;
    CDesktop& m_desktop;
    // Neither group has an initialiser here, unlike the check boxes, so the constructor must set
    // both pointers.
    CSoundGroup* m_soundGroup;
    CRegionGroup* m_regionGroup;
    QCheckBox* m_chkAutorun = nullptr;
    QCheckBox* m_chkHideTray = nullptr;
    QCheckBox* m_chkInfoBar = nullptr;
    QCheckBox* m_chkNoConfirm = nullptr;
};
