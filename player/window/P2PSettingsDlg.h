#pragma once

#include <QDialog>

class CProfile;
class QCheckBox;
class QLineEdit;

struct P2PSettings {
    int MaxCon = 20;
    int Port = 9002;
    int BufferTime = 50;
    bool ShowTime = true;
};

/// Reads the settings from the profile once, holds them, and changes them only through its OK button.
class CP2PSettingsDlg : public QDialog {
public:
    CP2PSettingsDlg(QWidget* parent, CProfile& profile);

    const P2PSettings& Settings() const { return m_settings; }
    /// True when the user confirmed.
    bool DoModal();

private:
    void BuildControls();
    void OnOK();
    /// Tells the user, and gives nothing, when the edit holds no whole number in the range.
    std::optional<int> ReadNumber(QLineEdit& edit, int least, int most);

    CProfile& m_profile;
    P2PSettings m_settings;
    QLineEdit* m_editMaxCon;
    QLineEdit* m_editBufferTime;
    QLineEdit* m_editPort;
    QCheckBox* m_checkShowTime;
};
