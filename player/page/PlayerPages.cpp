/*
 * Turns what the online page and the local page report as numeric codes into Qt signals for the
 * rest of the player. A text callback arrives queued with the page it came from, passes MaySend
 * and then becomes a signal, a site link or a step in the online page's ready count. That count
 * decides how a failed navigation is treated: until the online page has reported ready, it is
 * hidden and tried once more.
 */
#include "player/page/PlayerPages.h"

#include "platform/Desktop.h"
#include "player/page/PageAddress.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kRetryDelay = 10s;
constexpr int kShortestTitle = 2;

enum PageCode {
    kLocalStart = 0,
    kProgrammeAddress = 1,
    kChatLine = 2,
    kOnlineReport = 3,
    kFullScreen = 4,
    kFrameCount = 5,
    kCurrentFrame = 6,
    kSitePage = 8,
    kScreenshot = 9,
};

// Codes 1 and 8 are open to both pages. Of the others, the local page may send only 0 and the
// online page anything but 0: code 4 from the local page gives true == false and is dropped.
bool MaySend(Page sender, int code) {
    if (code == kProgrammeAddress || code == kSitePage) return true;
    return (sender == Page::Local) == (code == kLocalStart);
}

}  // namespace

// Taken by value because remove() edits the text in place. Gives 0 when what is left is not a
// number.
int GetVersionNumber(QString version) {
    return version.remove('.').toInt();
}

CPlayerPages::CPlayerPages(QWidget* window, PageSettings settings, const CVolumeMixer& mixer,
                           CDesktop& desktop)
    : m_settings(std::move(settings)),
      m_desktop(desktop),
      m_manager(GetVersionNumber(m_settings.version)),
      m_browserOnline(window, m_manager, mixer),
      m_browserLocal(window, m_manager, mixer),
      m_strOnlineUrl(m_settings.onlinePage) {
    // Queued, because a callback may lead to a dialog, which must not run inside the browser's own code.
    for (const Page page : {Page::Online, Page::Local}) {
        connect(
            &Browser(page).External(), &CExternalDispatch::TextCallback, this,
            [this, page](const QString& text, int code) { OnPageCallback(page, text, code); },
            Qt::QueuedConnection);
        connect(&Browser(page), &CWebBrowser2::RecordingRequested, this, &CPlayerPages::RecordingRequested);
    }
    // Only the local page's numbers are connected, so the handler needs no sender check.
    connect(&m_browserLocal.External(), &CExternalDispatch::NumberCallback, this,
            &CPlayerPages::OnPageNumberCallback, Qt::QueuedConnection);
    connect(&m_browserLocal, &CWebBrowser2::PlaybackFailed, this, &CPlayerPages::LocalPlaybackFailed);
    connect(&m_browserOnline, &CWebBrowser2::NavigateError, this, &CPlayerPages::OnNavigateError);
    connect(&m_browserOnline, &CWebBrowser2::TitleChange, this, &CPlayerPages::OnTitleChange);

    m_retryTimer.setSingleShot(true);
    // Emptying the address as it is used keeps OnNavigateError from starting the timer again after
    // the retry.
    m_retryTimer.callOnTimeout([this] { m_browserOnline.Navigate(std::exchange(m_strOnlineUrl, {})); });
}

void CPlayerPages::Start() {
    NavigateLocal();
    m_browserOnline.Navigate(m_strOnlineUrl);
}

void CPlayerPages::NavigateLocal(const QString& path) {
    const QString& exeDir = m_settings.exeDir;
    // The path also goes along as the one file that the page's video surface may open; an empty
    // path withdraws the previous one.
    m_browserLocal.Navigate(path.isEmpty() ? GetLocalPageUrl(exeDir) : GetLocalPageUrl(exeDir, path), path);
}

void CPlayerPages::OnPageCallback(Page sender, const QString& text, int code) {
    if (!MaySend(sender, code)) return;
    switch (code) {
    case kLocalStart:
        if (++m_nLocalStarts == 1) emit LocalStartedFirst();
        return;
    case kProgrammeAddress:
        return emit AddressRequested(text);
    case kChatLine:
        return emit AddressRequested('\n' + text);
    case kOnlineReport:
        return OnOnlineReport(text);
    case kFullScreen:
        return emit FullScreenRequested();
    case kSitePage:
        return OpenSitePage(text);
    case kScreenshot:
        return emit ScreenshotRequested();
    default:
        return;
    }
}

void CPlayerPages::OnPageNumberCallback(int value, int code) {
    if (code == kFrameCount) emit FrameCountReported(value);
    if (code == kCurrentFrame) emit FrameReported(value);
}

void CPlayerPages::OnOnlineReport(const QString& text) {
    if (!text.isEmpty()) return emit TakeOverRequested();
    m_browserOnline.show();  // it may have failed at first, and come with the retry
    // The count rises after this signal, so a directly connected slot still sees IsOnlineReady()
    // false the first time.
    emit OnlineReady();
    if (++m_nOnlineReady == 1) emit OnlineReadyFirst();
}

void CPlayerPages::OpenSitePage(const QString& text) {
    const QUrl page = SitePageUrl(m_settings.site, text);
    if (!page.isEmpty()) m_desktop.OpenWebLink(page.toEncoded().toStdString());
}

void CPlayerPages::OnNavigateError() {
    // A page that has reported ready stays visible when a later navigation fails.
    if (IsOnlineReady()) return;
    m_browserOnline.hide();
    if (!m_strOnlineUrl.isEmpty()) m_retryTimer.start(kRetryDelay);
}

void CPlayerPages::OnTitleChange(const QString& title) {
    if (title.size() >= kShortestTitle) emit TitleChanged(title);
}
