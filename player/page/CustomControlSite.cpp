/*
 * Decides what a page may load and where it may go, with CConfinement holding the state that both
 * checks share. Navigate sets the folder and file before it loads, so the new page's requests meet
 * the new rules. While a file is set, interceptRequest filters requests by path, and
 * acceptNavigationRequest turns down navigations that the page starts.
 */
#include "player/page/CustomControlSite.h"

#include <QDir>
#include <QWebEngineUrlRequestInterceptor>

#include "player/page/PageAddress.h"

class CCustomControlSite::CConfinement : public QWebEngineUrlRequestInterceptor {
public:
    void Set(const QUrl& page, const QString& file) {
        // The folder keeps its final slash, so /player/web/ does not also match /player/web2/.
        m_folder = page.adjusted(QUrl::RemoveFilename | QUrl::RemoveQuery).toLocalFile();
        m_file = file;
    }

    bool IsOn() const { return !m_file.isEmpty(); }

    void interceptRequest(QWebEngineUrlRequestInfo& request) override {
        if (!IsOn()) return;
        const QString path = Normalized(request.requestUrl());
        // A remote address has an empty local path, which matches neither a page's folder nor the
        // file.
        request.block(!path.startsWith(m_folder) && path != Normalized(QUrl::fromLocalFile(m_file)));
    }

private:
    /// Empty for anything but a local file. Decoded first, so that no escaped slash hides a step up.
    static QString Normalized(const QUrl& address) { return QDir::cleanPath(address.toLocalFile()); }

    QString m_folder;
    QString m_file;
};

CCustomControlSite::CCustomControlSite(QWebEngineProfile* profile)
    : QWebEnginePage(profile), m_confinement(std::make_unique<CConfinement>()) {
    setUrlRequestInterceptor(m_confinement.get());
}

CCustomControlSite::~CCustomControlSite() {
    // The member is destroyed before the base class, which would otherwise be left with a pointer
    // to a dead interceptor.
    setUrlRequestInterceptor(nullptr);
}

void CCustomControlSite::Navigate(const QUrl& address, const QString& file) {
    m_confinement->Set(address, file);
    load(address);
}

bool CCustomControlSite::acceptNavigationRequest(const QUrl& address, NavigationType type,
                                                 bool /*isMainFrame*/) {
    // The player's own load arrives as typed, and it must pass although Navigate has already
    // turned the confinement on.
    if (type == NavigationTypeTyped) return true;
    if (m_confinement->IsOn()) return false;
    if (!address.isLocalFile() || !IsRecording(address.toLocalFile())) return true;
    emit RecordingRequested(address.toLocalFile());
    return false;
}

void CCustomControlSite::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                                  int line, const QString& source) {
    if (level == ErrorMessageLevel) QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
}
