#include "player/window/PlayerApp.h"

#include <QFileInfo>
#include <QStandardPaths>

#include "player/window/FileVersion.h"
#include "player/window/PlayerDlg.h"
#include "shared/widgets/StandardTexts.h"

namespace {

std::filesystem::path ProfilePath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return (folder + '/' + name + ".ini").toStdString();
}

}  // namespace

CPlayerApp::CPlayerApp(int& argc, char** argv, CDesktop& desktop, ScreenOpener openScreen)
    : QApplication(argc, argv),
      m_skin(CSkin::Load(devicePixelRatio())),
      m_strExeDir(applicationDirPath() + '/'),
      m_strVersion(GetFileVersionText(applicationFilePath())),
      m_profile(ProfilePath()),
      m_desktop(desktop),
      m_openScreen(std::move(openScreen)) {
    setWindowIcon(QIcon(":/player/talvin.svg"));
    TranslateStandardTexts();
}

int CPlayerApp::InitInstance() {
    CPlayerDlg window(*this);
    window.OnInitDialog();
    window.show();
    return exec();
}

QString CPlayerApp::WebSetting(const char* key) const {
    return QString::fromStdString(m_profile.GetProfileString("web", key));
}

QString CPlayerApp::Argument() {
    const QStringList words = arguments();
    return words.size() == 2 ? words[1] : QString();
}
