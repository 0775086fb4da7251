#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class CVideoWindow;
using GstElement = struct _GstElement;  // NOLINT(bugprone-reserved-identifier): GStreamer's own name

/// One GStreamer playbin that shows its pictures in a CVideoWindow. Calls and notices belong to the
/// window's thread, and no call waits for the media.
class CPipeline {
public:
    enum class State { Stopped, Paused, Running };

    /// Null when GStreamer lacks an element. `onReady` is called once, when the source has been
    /// understood and its first picture is there. `onFailure` is called when the media cannot be
    /// played, and the pipeline has stopped. The window must outlive the pipeline.
    static std::unique_ptr<CPipeline> Create(CVideoWindow& window, std::function<void()> onReady,
                                             std::function<void()> onFailure);
    ~CPipeline();

    /// `setup`, if there is one, gets the source element before it starts.
    bool Open(const std::string& uri, std::function<void(GstElement*)> setup);

    bool SetState(State state);
    /// The state that was last asked for, reached or not.
    State GetState() const;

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

    CPipeline(CVideoWindow& window, std::function<void()> onReady, std::function<void()> onFailure);

    static Element Own(GstElement* floating);
    void WatchBus();
    void OnMessage(int type);

    CVideoWindow& m_window;
    std::function<void()> m_onReady;
    std::function<void()> m_onFailure;
    std::function<void(GstElement*)> m_setupSource;
    /// Until a seek is done, the pipeline still reports where it was, and a bar that showed that would
    /// jump back, and take a click there for no change.
    std::optional<double> m_seekTarget;
    Element m_playbin;
};
