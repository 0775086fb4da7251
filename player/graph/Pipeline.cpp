#include "player/graph/Pipeline.h"

#include "player/graph/PictureSink.h"
#include "player/graph/VideoWindow.h"
#include "player/graph/WmvColours.h"
#include "shared/Handle.h"

namespace {

// Half a second: a leap is found before the pictures have stood long enough for anyone to wonder.
constexpr std::chrono::milliseconds kClockPeriod(500);

std::optional<double> QueryTime(GstElement* element, gboolean (*query)(GstElement*, GstFormat, gint64*)) {
    gint64 time = 0;
    if (!query(element, GST_FORMAT_TIME, &time) || time < 0) return std::nullopt;
    return static_cast<double>(time) / GST_SECOND;
}

/// A decoder that gives each core a picture of its own needs that many before it shows the first.
/// A stream of two pictures a second would be seconds late.
void DecodeWithoutDelay(GstElement* /*playbin*/, GObject* element, gpointer /*unused*/) {
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "thread-type"))
        gst_util_set_object_arg(element, "thread-type", "slice");
}

}  // namespace

void CPipeline::Unref::operator()(GstElement* element) const {
    gst_object_unref(element);
}

CPipeline::Element CPipeline::Own(GstElement* floating) {
    return Element(floating ? GST_ELEMENT(gst_object_ref_sink(floating)) : nullptr);
}

CPipeline::CPipeline(CVideoWindow& window, Notices notices)
    : m_window(window),
      m_notices(std::move(notices)),
      m_playbin(Own(gst_element_factory_make("playbin", nullptr))) {}

CPipeline::~CPipeline() {
    if (m_playbin) SetState(State::Stopped);
}

std::unique_ptr<CPipeline> CPipeline::Create(CVideoWindow& window, Notices notices) {
    std::unique_ptr<CPipeline> pipeline(new CPipeline(window, std::move(notices)));
    const Element pictures = Own(MakePictureSink(window));
    // Without a sound device this sink keeps time and discards the sound.
    const Element sound = Own(gst_element_factory_make("autoaudiosink", nullptr));
    if (!pipeline->m_playbin || !pictures || !sound) return nullptr;

    GObject* playbin = G_OBJECT(pipeline->m_playbin.get());
    // The sound server's own stream volume acts on what it has not played yet, so a click is heard at
    // once; a volume element would act only on what reaches it, behind more than a second of sound
    // queued for the sink.
    // A sink without a volume of its own gets that element all the same.
    gst_util_set_object_arg(playbin, "flags", "video+audio+soft-volume");
    g_object_set(playbin, "video-sink", pictures.get(), "audio-sink", sound.get(), nullptr);
    CorrectWmvColours(pipeline->m_playbin.get());
    pipeline->WatchBus();
    CPipeline* self = pipeline.get();
    QObject::connect(&pipeline->m_clockTimer, &QTimer::timeout, &window, [self] { self->WatchClock(); });
    pipeline->m_clockTimer.start(kClockPeriod);
    return pipeline;
}

// Messages are taken on the thread that posts them, so none piles up and no GLib main loop is needed.
void CPipeline::WatchBus() {
    const auto forward = [](GstBus*, GstMessage* message, gpointer data) {
        auto* self = static_cast<CPipeline*>(data);
        const GstMessageType type = message->type;
        if (type == GST_MESSAGE_ASYNC_DONE || type == GST_MESSAGE_CLOCK_LOST || type == GST_MESSAGE_LATENCY ||
            type == GST_MESSAGE_ERROR || type == GST_MESSAGE_EOS)
            QMetaObject::invokeMethod(
                &self->m_window, [self, type] { self->OnMessage(type); }, Qt::QueuedConnection);
        gst_message_unref(message);
        return GST_BUS_DROP;
    };
    const Handle<GstBus, gst_object_unref> bus(gst_element_get_bus(m_playbin.get()));
    gst_bus_set_sync_handler(bus.get(), forward, this, nullptr);
}

void CPipeline::OnMessage(int type) {
    if (type == GST_MESSAGE_LATENCY) {
        gst_bin_recalculate_latency(GST_BIN(m_playbin.get()));
    } else if (type == GST_MESSAGE_CLOCK_LOST && GetState() == State::Running) {
        // Starting anew is how a pipeline comes to choose another clock.
        SetState(State::Paused);
        SetState(State::Running);
    } else if (type == GST_MESSAGE_ERROR) {
        // A media that fails once fails again, and one report is enough; a new start may try anew.
        if (GetState() == State::Stopped) return;
        SetState(State::Stopped);
        if (m_notices.failure) m_notices.failure();
    } else if (type == GST_MESSAGE_ASYNC_DONE) {
        m_seekTarget.reset();
        if (m_resume) return Resume();
        if (m_notices.ready) std::exchange(m_notices.ready, nullptr)();
    } else if (type == GST_MESSAGE_EOS) {
        OnEnd();
    }
}

// A sink that has had its last sample plays nothing more, and the last picture stays on show.
void CPipeline::OnEnd() {
    if (m_bEnded || GetState() != State::Running) return;
    SetState(State::Paused);
    m_bEnded = true;
    if (m_notices.end) m_notices.end();
}

// The clock is read while paused too, so that a leap at the moment of a start is seen from the time before.
void CPipeline::WatchClock() {
    const Handle<GstClock, gst_object_unref> clock(gst_element_get_clock(m_playbin.get()));
    if (m_resume || !clock) return;
    if (!m_clockWatch.Leapt(clock.get(), gst_clock_get_time(clock.get()), g_get_monotonic_time() * 1000)) {
        m_lastPosition = Position();
    } else if (GetState() == State::Running && !m_bEnded) {
        StartAnew();
    }
}

// The stream and the clock of a sound sink whose time has leapt cannot be mended, so a new sink takes its
// place, and the media goes on from where it was.
void CPipeline::StartAnew() {
    m_resume = Resumption{.position = m_lastPosition.value_or(0), .state = GetState()};
    m_clockWatch.Forget();
    gst_element_set_state(m_playbin.get(), GST_STATE_READY);
    if (const Element sound = Own(gst_element_factory_make("autoaudiosink", nullptr)))
        g_object_set(m_playbin.get(), "audio-sink", sound.get(), nullptr);
    gst_element_set_state(m_playbin.get(), GST_STATE_PAUSED);
}

void CPipeline::Resume() {
    const Resumption resume = *std::exchange(m_resume, std::nullopt);
    Seek(resume.position);
    SetState(resume.state);
}

bool CPipeline::Open(const std::string& uri, std::function<void(GstElement*)> setup) {
    m_setupSource = std::move(setup);
    const auto onSource = +[](GstElement*, GstElement* source, CPipeline* self) {
        if (self->m_setupSource) self->m_setupSource(source);
    };
    g_signal_connect(m_playbin.get(), "source-setup", G_CALLBACK(onSource), this);
    if (m_setupSource)
        g_signal_connect(m_playbin.get(), "element-setup", G_CALLBACK(DecodeWithoutDelay), nullptr);
    g_object_set(m_playbin.get(), "uri", uri.c_str(), nullptr);
    return SetState(State::Paused);
}

bool CPipeline::SetState(State state) {
    // A pipeline that starts anew takes up what was asked in the meantime once it is ready.
    if (m_resume && state != State::Stopped) {
        m_resume->state = state;
        return true;
    }
    m_resume.reset();
    // From the beginning again; a live stream, which cannot go back, runs on as it can.
    if (state == State::Running && m_bEnded) Seek(0);
    if (state == State::Stopped) m_bEnded = false;
    const GstState target = state == State::Running  ? GST_STATE_PLAYING
                            : state == State::Paused ? GST_STATE_PAUSED
                                                     : GST_STATE_NULL;
    return gst_element_set_state(m_playbin.get(), target) != GST_STATE_CHANGE_FAILURE;
}

CPipeline::State CPipeline::GetState() const {
    if (m_resume) return m_resume->state;
    GST_OBJECT_LOCK(m_playbin.get());
    const GstState target = GST_STATE_TARGET(m_playbin.get());
    GST_OBJECT_UNLOCK(m_playbin.get());
    if (target == GST_STATE_PLAYING) return State::Running;
    return target == GST_STATE_PAUSED ? State::Paused : State::Stopped;
}

std::optional<double> CPipeline::Position() const {
    if (m_seekTarget) return m_seekTarget;
    if (m_bEnded) return Duration();
    return QueryTime(m_playbin.get(), gst_element_query_position);
}

std::optional<double> CPipeline::Duration() const {
    return QueryTime(m_playbin.get(), gst_element_query_duration);
}

// Key frames lie up to twenty seconds apart, so decoding starts at one and runs on unseen to the place.
bool CPipeline::Seek(double seconds) {
    if (m_resume) {
        m_resume->position = seconds;
        return true;
    }
    const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    if (!gst_element_seek_simple(m_playbin.get(), GST_FORMAT_TIME, flags,
                                 static_cast<gint64>(seconds * GST_SECOND)))
        return false;
    m_seekTarget = seconds;
    m_lastPosition = seconds;
    m_bEnded = false;
    return true;
}

void CPipeline::SetSound(double gain, bool muted) {
    g_object_set(m_playbin.get(), "volume", gain, "mute", muted, nullptr);
}
