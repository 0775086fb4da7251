#pragma once

#include <QTimer>
#include <QUrl>

#include "player/page/PlayerOccManager.h"
#include "player/page/WebBrowser2.h"

class CDesktop;

enum class Page { Online, Local };

struct PageSettings {
    QString exeDir;  ///< ends in a slash
    QString version;
    QUrl onlinePage;
    QString site;  ///< the makers' web site
};

/// The version without its dots: 1044 for 1.0.4.4.
int GetVersionNumber(QString version);

/// The online page and the local page, and what their callbacks mean.
class CPlayerPages : public QObject {
    Q_OBJECT

public:
    CPlayerPages(QWidget* window, PageSettings settings, const CVolumeMixer& mixer, CDesktop& desktop);

    CWebBrowser2& Browser(Page page) { return page == Page::Local ? m_browserLocal : m_browserOnline; }
    bool IsOnlineReady() const { return m_nOnlineReady > 0; }

    /// Sends both browsers to their pages.
    void Start();
    /// Shows the file in the local page, or the page's start view when the path is empty.
    void NavigateLocal(const QString& path = {});
    void RunPageScript(const QString& script, Page page) { Browser(page).ExecScript(script); }

signals:
    void LocalStartedFirst();
    void OnlineReady();
    /// Follows the first OnlineReady.
    void OnlineReadyFirst();
    /// The online page wants the whole view.
    void TakeOverRequested();
    /// A programme address, or a chat line behind a line feed.
    void AddressRequested(const QString& text);
    void RecordingRequested(const QString& path);
    void FullScreenRequested();
    void ScreenshotRequested();
    void FrameCountReported(int frames);
    void FrameReported(int frame);
    /// The local page's file cannot be played.
    void LocalPlaybackFailed();
    void TitleChanged(const QString& title);

private:
    void OnPageCallback(Page sender, const QString& text, int code);
    void OnPageNumberCallback(int value, int code);
    void OnOnlineReport(const QString& text);
    void OpenSitePage(const QString& text);
    void OnNavigateError();
    void OnTitleChange(const QString& title);

    PageSettings m_settings;
    CDesktop& m_desktop;
    CPlayerOccManager m_manager;
    CWebBrowser2 m_browserOnline;
    CWebBrowser2 m_browserLocal;
    QUrl m_strOnlineUrl;  ///< emptied by the one retry
    QTimer m_retryTimer;
    int m_nOnlineReady = 0;
    int m_nLocalStarts = 0;
};
