#pragma once

#include "player/graph/VideoArea.h"
#include "player/page/PlayerPages.h"

class CSkinWindow;

/// What fills the content rectangle. Beside the last two the online page keeps a strip.
enum class ViewMode { Online, Local, Video };

/// The three views of the main window: which of them show, and where.
class CPlayerViews {
public:
    CPlayerViews(CSkinWindow& window, CPlayerPages& pages, const CVolumeMixer& mixer);

    ViewMode Mode() const { return m_nViewMode; }
    /// Leaving the video mode closes the graph, so nothing plays on where no command reaches it.
    void SetViewMode(ViewMode mode);
    void LayoutViews();

    /// Runs the script in the online page when that fills the view, else in the local page.
    void RunViewScript(const QString& script);

    CVideoArea& Video() { return m_wndVideo; }

private:
    CSkinWindow& m_window;
    CPlayerPages& m_pages;
    CVideoArea m_wndVideo;
    ViewMode m_nViewMode = ViewMode::Local;
};
