#include "player/window/PlayerViews.h"

#include "player/skin/SkinWindow.h"

namespace {

constexpr int kOnlineStripWidth = 260;
// Out of sight, but not hidden: the browser would slow a hidden page's timers.
constexpr QRect kParkingPlace(-100, -100, 20, 20);

}  // namespace

CPlayerViews::CPlayerViews(CSkinWindow& window, CPlayerPages& pages, const CVolumeMixer& mixer)
    : m_window(window), m_pages(pages), m_wndVideo(&window, mixer) {}

void CPlayerViews::SetViewMode(ViewMode mode) {
    if (mode == ViewMode::Online) m_pages.NavigateLocal();
    if (mode != ViewMode::Video) m_wndVideo.Graph().Close();
    m_nViewMode = mode;
    LayoutViews();
    m_pages.Browser(Page::Local).setVisible(mode == ViewMode::Local);
    m_wndVideo.setVisible(mode == ViewMode::Video);
}

void CPlayerViews::LayoutViews() {
    QRect main = m_window.GetContentRect();
    QRect online = kParkingPlace;
    if (m_nViewMode == ViewMode::Online) {
        online = main;
    } else if (m_pages.IsOnlineReady() && !m_window.IsFullScreen()) {
        main.setWidth(main.width() - kOnlineStripWidth);
        online = {main.right() + 1, main.top(), kOnlineStripWidth, main.height()};
    }
    m_pages.Browser(Page::Online).setGeometry(online);
    m_pages.Browser(Page::Local).setGeometry(main);
    m_wndVideo.setGeometry(main);
}

void CPlayerViews::RunViewScript(const QString& script) {
    m_pages.RunPageScript(script, m_nViewMode == ViewMode::Online ? Page::Online : Page::Local);
}
