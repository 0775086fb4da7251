#pragma once

#include <QApplication>

#include "player/screenshot/ScreenOpener.h"
#include "player/skin/Skin.h"
#include "shared/Profile.h"

class CDesktop;

/// What the whole player shares: its skin, folder, version and profile, and the desktop around it.
class CPlayerApp : public QApplication {
public:
    CPlayerApp(int& argc, char** argv, CDesktop& desktop, ScreenOpener openScreen);

    /// Runs the main window until it closes.
    int InitInstance();

    const CSkin& Skin() const { return m_skin; }
    /// Ends in a slash.
    const QString& ExeDir() const { return m_strExeDir; }
    const QString& Version() const { return m_strVersion; }
    CProfile& Profile() { return m_profile; }
    CDesktop& Desktop() { return m_desktop; }
    const ScreenOpener& OpenScreen() const { return m_openScreen; }

    /// A setting of the profile's section `web`: an address, or the makers' name.
    QString WebSetting(const char* key) const;
    /// The command line's one argument; empty when it has more or fewer.
    static QString Argument();

private:
    CSkin m_skin;
    QString m_strExeDir;
    QString m_strVersion;
    CProfile m_profile;
    CDesktop& m_desktop;
    ScreenOpener m_openScreen;
};
