#pragma once

#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "player/graph/ClockWatch.h"

class CVideoWindow;
using GstElement = struct _GstElement;  // NOLINT(bugprone-reserved-identifier): GStreamer's own name

/// One GStreamer playbin that shows its pictures in a CVideoWindow. Calls and notices belong to the
/// window's thread, and no call waits for the media.
class CPipeline {
public:
    enum class State { Stopped, Paused, Running };

    /// What the pipeline tells its owner, on the window's thread.
    struct Notices {
        /// Once, when the source has been understood and its first picture is there.
        std::function<void()> ready;
        /// The media cannot be played, and the pipeline has stopped.
        std::function<void()> failure;
        /// The media has played to its end, and the pipeline stands paused there.
        std::function<void()> end;
    };

    /// Null when GStreamer lacks an element. The window must outlive the pipeline.
    static std::unique_ptr<CPipeline> Create(CVideoWindow& window, Notices notices);
    ~CPipeline();

    /// `setup`, if there is one, gets the source element before it starts.
    bool Open(const std::string& uri, std::function<void(GstElement*)> setup);

    /// Running again after the end starts from the beginning.
    bool SetState(State state);
    /// The state that was last asked for, reached or not; while the pipeline starts anew, the one it
    /// returns to.
    State GetState() const;

    /// At the end, the duration.
    std::optional<double> Position() const;
    std::optional<double> Duration() const;
    bool Seek(double seconds);
    /// `gain` is a factor for the samples; a muted pipeline plays silence.
    void SetSound(double gain, bool muted);

private:
    struct Unref {
        void operator()(GstElement* element) const;
    };
    using Element = std::unique_ptr<GstElement, Unref>;

    CPipeline(CVideoWindow& window, Notices notices);

    static Element Own(GstElement* floating);
    void WatchBus();
    void OnMessage(int type);
    void OnEnd();
    void WatchClock();
    void StartAnew();
    void Resume();

    CVideoWindow& m_window;
    Notices m_notices;
    /// Set by the end of the stream, cleared by a seek or a stop.
    bool m_bEnded = false;
    std::function<void(GstElement*)> m_setupSource;
    /// Until a seek is done, the pipeline still reports where it was, and a bar that showed that would
    /// jump back, and take a click there for no change.
    std::optional<double> m_seekTarget;
    Element m_playbin;

    /// Where and how a pipeline that starts anew goes on, once it has its first picture again.
    struct Resumption {
        double position;
        State state;
    };
    std::optional<Resumption> m_resume;
    CClockWatch m_clockWatch;
    /// Read while the clock keeps its pace, as a clock that has leapt gives a wrong position.
    std::optional<double> m_lastPosition;
    QTimer m_clockTimer;
};
