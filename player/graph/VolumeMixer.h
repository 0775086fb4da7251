#pragma once

#include <QObject>

class CProfile;

/// The level of everything that the player plays. It scales our own sound and leaves the desktop's
/// mixer alone, so the profile keeps it from one run to the next.
class CVolumeMixer : public QObject {
    Q_OBJECT

public:
    static constexpr int kFullVolume = 0xFFFF;

    explicit CVolumeMixer(CProfile& profile);

    int GetVolume() const { return m_nVolume; }
    void SetVolume(int volume);
    /// The factor for the samples, from 0 to 1.
    double Gain() const;

signals:
    void Changed();

private:
    CProfile& m_profile;
    int m_nVolume;
};
