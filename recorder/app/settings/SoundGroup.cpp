/*
 * Carries the sound choices between the controls, the stored settings and the sound system. The
 * constructor fills the controls, and Apply takes the choices back. Apply does not write the
 * source into the settings, so ShowSource asks the sound system for it whenever the group is
 * built.
 */
#include "recorder/app/settings/SoundGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "platform/Desktop.h"
#include "platform/Sound.h"
#include "recorder/app/RecorderPrompts.h"
#include "recorder/app/RecorderSettings.h"
#include "recorder/app/controls/Look.h"
#include "recorder/engine/sound/SoundFormat.h"
#include "shared/QtText.h"

CSoundGroup::CSoundGroup(const RecorderSettings& settings, CSoundSystem& sound, CDesktop& desktop)
    : m_sound(sound),
      m_desktop(desktop),
      m_chkRecord(new QCheckBox("录制声音")),
      m_chkMicrophone(new QCheckBox("麦克风")),
      m_chkStereoMix(new QCheckBox("电脑播放音")),
      m_comboQuality(new QComboBox) {
    LayOutGroup(*this, m_chkRecord, MakeControls());
    for (const SoundQuality& quality : kSoundQualities) m_comboQuality->addItem(ToQt(quality.text));
    // The index is a place in kSoundQualities, so the items must be there, in that order, before
    // it is set.
    m_comboQuality->setCurrentIndex(settings.soundQuality);
    m_chkRecord->setChecked(settings.recordSound);
    ShowSource();
}

void CSoundGroup::Apply(RecorderSettings& settings) {
    // With both boxes ticked, the stereo mix is selected and the microphone unmuted; with neither,
    // the microphone is selected.
    const bool stereoMix = m_chkStereoMix->isChecked();
    m_sound.SelectRecordingSource(stereoMix ? RecordingSource::StereoMix : RecordingSource::Microphone, true);
    if (bool muted = !m_chkMicrophone->isChecked(); stereoMix) m_sound.MicrophoneMute(muted, true);
    settings.recordSound = m_chkRecord->isChecked();
    settings.soundQuality = m_comboQuality->currentIndex();
}

QLayout* CSoundGroup::MakeControls() {
    auto* grid = new QGridLayout;
    const auto addSource = [this, grid](int row, QCheckBox* source, void (CSoundGroup::*onControl)()) {
        auto* button = new QPushButton("设置");
        // Push buttons in a dialog are auto-default, so Enter could otherwise open a sound page.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, onControl);
        grid->addWidget(source, row, 0);
        grid->addWidget(button, row, 1);
    };
    addSource(0, m_chkMicrophone, &CSoundGroup::OnMicControl);
    addSource(1, m_chkStereoMix, &CSoundGroup::OnMixControl);
    QLabel* hint = MakeHint("设置不成功的请手动设置");
    // rowCount() is read anew for each widget, so they take rows 2, 3 and 4, across both columns.
    for (QWidget* wide : std::initializer_list<QWidget*>{hint, new QLabel("声音质量："), m_comboQuality})
        grid->addWidget(wide, grid->rowCount(), 0, 1, 2);
    return grid;
}

void CSoundGroup::ShowSource() {
    const bool stereoMix = m_sound.SelectRecordingSource(RecordingSource::StereoMix, false);
    bool muted = true;
    // The microphone counts as part of the mix only if the mix is selected and the mute query
    // succeeds and reports it unmuted.
    const bool inTheMix = stereoMix && m_sound.MicrophoneMute(muted, false) && !muted;
    m_chkStereoMix->setChecked(stereoMix);
    m_chkMicrophone->setChecked(inTheMix ||
                                m_sound.SelectRecordingSource(RecordingSource::Microphone, false));
}

void CSoundGroup::OnMicControl() {
    m_desktop.OpenSoundSettings(SoundSettingsPage::Input);
}

void CSoundGroup::OnMixControl() {
    m_desktop.OpenSoundSettings(SoundSettingsPage::Recording);
    Tell(this, "请在弹出的录音设备中选择混音器或麦克风录音!");
}
