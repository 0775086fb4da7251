#pragma once

#include <QWidget>

#include "player/page/ExternalDispatch.h"
#include "player/page/VideoSurface.h"

class CCustomControlSite;
class CPlayerOccManager;
class QWebChannel;
class QWebEngineLoadingInfo;
class QWebEngineView;

/// A browser with the two things that its page can reach: the external object and a video surface.
class CWebBrowser2 : public QWidget {
    Q_OBJECT

public:
    CWebBrowser2(QWidget* parent, const CPlayerOccManager& manager, const CVolumeMixer& mixer);
    ~CWebBrowser2() override;

    /// `file` is a local file that the page is to show, and all that it gets to see.
    void Navigate(const QUrl& address, const QString& file = {});
    /// Does nothing when the page is not there.
    void ExecScript(const QString& script);

    CExternalDispatch& External() { return m_external; }
    CVideoSurface& Surface() { return m_surface; }

signals:
    void TitleChange(const QString& title);
    /// The top-level page could not be loaded.
    void NavigateError();
    void RecordingRequested(const QString& path);
    /// What the page plays on its video surface cannot be played.
    void PlaybackFailed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void SwallowBrowserKeys();
    void ShowContextMenu(QPoint at);
    void OnLoadingChanged(const QWebEngineLoadingInfo& load);
    void OnTitleChanged();

    CExternalDispatch m_external;
    CVideoSurface m_surface;
    std::unique_ptr<QWebChannel> m_channel;
    std::unique_ptr<CCustomControlSite> m_site;
    std::unique_ptr<QWebEngineView> m_view;
};
