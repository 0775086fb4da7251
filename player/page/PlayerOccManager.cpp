#include "player/page/PlayerOccManager.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>
#include <QWebEngineProfile>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

#include "player/page/CustomControlSite.h"

#ifdef __SANITIZE_ADDRESS__
// The browser library frees an object by its base's size, and it and the graphics driver keep memory
// to the end. Any program that holds a browser would fail these two checks through no fault of its own.
extern "C" [[gnu::visibility("default")]] const char* __asan_default_options() {
    return "new_delete_type_mismatch=0:detect_leaks=0";
}
#endif

namespace {

QString Resource(const QString& name) {
    QFile file(name);
    return file.open(QFile::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QWebEngineScript HostScript(int versionNumber) {
    QWebEngineScript script;
    script.setSourceCode("((playerVersion) => {" + Resource(":/qtwebchannel/qwebchannel.js") +
                         Resource(":/player/host.js") + "})(" + QString::number(versionNumber) + ");");
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    return script;
}

}  // namespace

void CPlayerOccManager::PrepareEnvironment() {
    // The Flash runtime needs WebGL, even from a software display. With this variable set the
    // browser also takes no switches from our command line.
    constexpr char kFlags[] = "QTWEBENGINE_CHROMIUM_FLAGS";
    // The browser's own texts, in pages and in its menu, are Chinese like the rest of the player.
    qputenv(kFlags, "--ignore-gpu-blocklist --lang=zh-CN " + qgetenv(kFlags));
    // The browser refuses to run as root with its sandbox.
    if (geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QLoggingCategory::setFilterRules("qt.webenginecontext.info=false");
}

CPlayerOccManager::CPlayerOccManager(int versionNumber)
    : m_texts(std::make_unique<QTranslator>()), m_profile(std::make_unique<QWebEngineProfile>()) {
    if (m_texts->load("qtwebengine_zh_CN", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(m_texts.get());
    m_profile->scripts()->insert(HostScript(versionNumber));
    QWebEngineSettings& settings = *m_profile->settings();
    settings.setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    settings.setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings.setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
}

CPlayerOccManager::~CPlayerOccManager() = default;

std::unique_ptr<CCustomControlSite> CPlayerOccManager::CreateSite() const {
    return std::make_unique<CCustomControlSite>(m_profile.get());
}
