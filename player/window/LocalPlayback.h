#pragma once

#include <QTimer>
#include <functional>

#include "player/skin/SliderBase.h"

class CGraphPlayer;
class CHistory;
class CPlayerPages;
class CPlayerViews;
class CSkinSlider;
class CSkinWindow;
struct NowPlaying;

/// Opens files from the disk, in the graph or in the local page, and carries out the transport
/// commands for whatever is in view.
class CLocalPlayback : public QObject {
public:
    CLocalPlayback(CSkinWindow& window, CPlayerViews& views, CPlayerPages& pages, CHistory& history,
                   NowPlaying& now);

    /// Ignores a path that is not absolute. A programme that is running is left alone.
    void OpenLocalFile(const QString& path);
    /// Plays or pauses what is open.
    void TogglePause();
    void OnMute();
    /// Ends what is in view and brings the start view back.
    void Stop();

    /// The state and the button that shows it.
    void SetPlaying(bool playing);
    /// Called when Play starts again what was paused or at its end.
    void SetResumeListener(std::function<void()> listener) { m_onResume = std::move(listener); }

private:
    void PlayWithGraph(const QString& path);
    void OnRendered();
    void OnFailed();
    /// The controls stop at the end, and Play starts it again from the beginning.
    void OnEnded();
    void OnPositionTimer();
    void OnSeekBar(SliderAction action, int value);
    void OnFrameCount(int frames);
    void OnFrame(int frame);
    bool IsMovieOpen() const;
    QString FrameText(int frame) const;

    CSkinWindow& m_window;
    CPlayerViews& m_views;
    CPlayerPages& m_pages;
    CHistory& m_history;
    NowPlaying& m_now;
    CGraphPlayer& m_graph;
    CSkinSlider& m_seekBar;
    QString m_strDuration;
    /// The frame that the open movie last reported; -1 before its first report.
    int m_nMovieFrame = -1;
    QTimer m_positionTimer;
    std::function<void()> m_onResume;
};
