#include "player/page/WebBrowser2.h"

#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QWebChannel>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineScript>
#include <QWebEngineView>

#include "player/page/CustomControlSite.h"
#include "player/page/PlayerOccManager.h"

CWebBrowser2::CWebBrowser2(QWidget* parent, const CPlayerOccManager& manager, const CVolumeMixer& mixer)
    : QWidget(parent),
      m_external(mixer),
      m_surface(this, mixer),
      m_channel(std::make_unique<QWebChannel>()),
      m_site(manager.CreateSite()),
      m_view(std::make_unique<QWebEngineView>(this)) {
    m_channel->registerObject("external", &m_external);
    m_channel->registerObject("surface", &m_surface);
    m_site->setWebChannel(m_channel.get());
    m_site->setBackgroundColor(QColor(0x14, 0x14, 0x14));
    m_view->setPage(m_site.get());
    m_view->setAcceptDrops(false);  // a dropped file is the main window's business
    setCursor(Qt::ArrowCursor);
    SwallowBrowserKeys();
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view.get(), &QWidget::customContextMenuRequested, this, &CWebBrowser2::ShowContextMenu);

    connect(&m_surface, &CVideoSurface::Failed, this, &CWebBrowser2::PlaybackFailed);
    connect(m_site.get(), &QWebEnginePage::loadingChanged, this, &CWebBrowser2::OnLoadingChanged);
    connect(m_site.get(), &QWebEnginePage::titleChanged, this, &CWebBrowser2::OnTitleChanged);
    // Queued, because the answer is another navigation.
    connect(m_site.get(), &CCustomControlSite::RecordingRequested, this, &CWebBrowser2::RecordingRequested,
            Qt::QueuedConnection);
}

CWebBrowser2::~CWebBrowser2() {
    m_site->disconnect(this);
}

void CWebBrowser2::Navigate(const QUrl& address, const QString& file) {
    m_surface.Close();
    m_surface.AllowFile(file);
    m_site->Navigate(address, file);
}

void CWebBrowser2::ExecScript(const QString& script) {
    m_site->runJavaScript(script);
}

void CWebBrowser2::resizeEvent(QResizeEvent* /*event*/) {
    m_view->setGeometry(rect());
}

// Refresh, open, print and new window.
void CWebBrowser2::SwallowBrowserKeys() {
    for (const char* keys : {"F5", "Ctrl+O", "Ctrl+P", "Ctrl+N"})
        new QShortcut(QKeySequence(keys), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
}

// The browser's own menu, without the reload that F5 is kept from, and without going back or forward,
// which would leave what the player has put in the page.
void CWebBrowser2::ShowContextMenu(QPoint at) {
    QMenu* menu = m_view->createStandardContextMenu();
    for (const QWebEnginePage::WebAction action :
         {QWebEnginePage::Reload, QWebEnginePage::ReloadAndBypassCache, QWebEnginePage::Back,
          QWebEnginePage::Forward})
        menu->removeAction(m_view->pageAction(action));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(m_view->mapToGlobal(at));
}

// Only the player navigates its pages. A page keeps no history, so that a mouse's back button or a
// key has nowhere to take it.
void CWebBrowser2::OnLoadingChanged(const QWebEngineLoadingInfo& load) {
    if (load.status() == QWebEngineLoadingInfo::LoadStartedStatus) m_surface.Close();
    if (load.status() != QWebEngineLoadingInfo::LoadStartedStatus) m_site->history()->clear();
    if (load.status() == QWebEngineLoadingInfo::LoadFailedStatus) emit NavigateError();
}

// The browser makes up a title from the address for a page that has none, so the page itself is asked.
void CWebBrowser2::OnTitleChanged() {
    m_site->runJavaScript("document.title", QWebEngineScript::ApplicationWorld,
                          [self = QPointer(this)](const QVariant& title) {
                              if (self && title.isValid()) emit self->TitleChange(title.toString());
                          });
}
