#pragma once

#include <QWidget>

class CDesktop;
class CSoundSystem;
class QCheckBox;
class QComboBox;
struct RecorderSettings;

/// The settings dialog's controls for the sound: whether, from where and how well it is recorded.
class CSoundGroup final : public QWidget {
public:
    CSoundGroup(const RecorderSettings& settings, CSoundSystem& sound, CDesktop& desktop);

    /// Selects the source, and puts the other choices into `settings`.
    void Apply(RecorderSettings& settings);

private:
    QLayout* MakeControls();
    void ShowSource();
    void OnMicControl();
    void OnMixControl();

    CSoundSystem& m_sound;
    CDesktop& m_desktop;
    QCheckBox* m_chkRecord;
    QCheckBox* m_chkMicrophone;
    QCheckBox* m_chkStereoMix;
    QComboBox* m_comboQuality;
};
