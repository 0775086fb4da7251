#pragma once

#include <QWebEnginePage>

/// The rules that a browser of the player puts on its pages.
///
/// A page that shows a file is confined, for that file may be a movie with code of its own: until
/// the player navigates again, nothing loads but the file and what lies beside the page.
class CCustomControlSite : public QWebEnginePage {
    Q_OBJECT

public:
    explicit CCustomControlSite(QWebEngineProfile* profile);
    ~CCustomControlSite() override;

    /// `file` is what the page is to show; empty leaves the page free.
    void Navigate(const QUrl& address, const QString& file);

signals:
    /// A page navigated to a recording, and was stopped from it.
    void RecordingRequested(const QString& path);

protected:
    bool acceptNavigationRequest(const QUrl& address, NavigationType type, bool isMainFrame) override;
    /// Errors only: the Flash runtime warns at every frame.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;

private:
    class CConfinement;

    std::unique_ptr<CConfinement> m_confinement;
};
