#pragma once

#include <QTimer>
#include <memory>

#include "player/screenshot/ScreenOpener.h"
#include "shared/widgets/RegionWnd.h"

class CCaptureBarDlg;

/// Lets the user frame a part of the screen, and uploads its picture to the programme server.
class CScreenshots : public QObject {
    Q_OBJECT

public:
    CScreenshots(QWidget* window, ScreenOpener openScreen);
    ~CScreenshots() override;

    void SetServer(const QString& host, std::uint16_t port);
    /// Shows the frame and the tool bar.
    void StartScreenshot();

signals:
    void Uploaded(const QString& fileName);

private:
    void OnBarClosed(int result);
    void CaptureAndUpload(const Rect& framed);
    bool Capture(const Rect& framed, const QString& path);
    bool Save(const FrameView& picture, const QString& path);
    void ShowMessage(const QString& text);

    QWidget* m_window;
    ScreenOpener m_openScreen;
    QString m_strShotFolder;
    QString m_strServerHost;
    std::uint16_t m_nServerPort = 0;
    CRegionWnd m_wndShotFrame{RingStyle::Player};
    std::unique_ptr<CCaptureBarDlg> m_dlgCaptureBar;
    QTimer m_repaintTimer;
};
