#pragma once

#include <QObject>
#include <QRect>

#include "player/graph/Pipeline.h"

class CVolumeMixer;
class QUrl;
class QWidget;

/// The largest rectangle of the video's shape in the middle of the target.
QRect FitVideo(QSize video, const QRect& target);

/// Plays one file or stream at a time inside a widget. All calls belong to the UI thread, and none
/// waits for the media: Rendered() tells when its size and duration are known, Failed() that it
/// cannot be played, Ended() that it has played to its end.
/// While no graph exists the operations fail.
class CGraphPlayer : public QObject {
    Q_OBJECT

public:
    // Volumes are hundredths of a decibel, on top of the mixer's level.
    static constexpr int kFullVolume = 0;
    static constexpr int kSilent = -10'000;

    explicit CGraphPlayer(const CVolumeMixer& mixer);
    ~CGraphPlayer() override;

    /// True at once when the graph exists already.
    [[nodiscard]] bool Create();
    void Close();
    bool IsOpen() const { return m_pipeline != nullptr; }

    // A graph renders one source; Close and Create come before the next.
    bool RenderFile(const QString& path);
    bool RenderUri(const QUrl& address);
    /// For bytes that the caller pushes into an appsrc, which `setup` gets before this returns.
    bool RenderStream(std::function<void(GstElement* appsrc)> setup);

    /// Makes the video a child of `owner`, which must outlive the graph, and fits it in.
    void SetVideoWindow(QWidget& owner);
    /// Fits the video into that part of the owner.
    void SetVideoPosition(const QRect& target);
    std::optional<QRect> GetVideoRect() const;
    QSize VideoSize() const { return m_videoSize; }

    /// After the end, from the beginning.
    bool Run() { return Enter(State::Running); }
    bool Pause() { return Enter(State::Paused); }
    bool Stop() { return Enter(State::Stopped); }
    bool IsRunning() const { return IsIn(State::Running); }
    bool IsPaused() const { return IsIn(State::Paused); }
    bool IsStopped() const { return IsIn(State::Stopped); }

    // In seconds. At the end the position is the duration.
    std::optional<double> GetPosition() const;
    std::optional<double> GetDuration() const;
    bool SetPosition(double seconds);

    void SetVolume(int volume);

signals:
    void Rendered();
    /// The graph has stopped.
    void Failed();
    /// It has played to its end and is paused there.
    void Ended();

private:
    using State = CPipeline::State;

    bool Enter(State state) { return IsIn(state) || (m_pipeline && m_pipeline->SetState(state)); }
    bool IsIn(State state) const { return m_pipeline && m_pipeline->GetState() == state; }
    void OnVideoSize(QSize size);
    void ApplyVolume();

    const CVolumeMixer& m_mixer;
    int m_nVolume = kFullVolume;
    QSize m_videoSize;
    QRect m_target;
    std::unique_ptr<QWidget> m_video;
    std::unique_ptr<CPipeline> m_pipeline;  ///< draws into m_video, so it ends first
};
