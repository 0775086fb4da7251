#include "tests/recorder/sync/Scene.h"

#include <pulse/context.h>
#include <pulse/stream.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <thread>

#include "tests/support/Process.h"

namespace {

constexpr int kRate = 44'100;
constexpr pa_sample_spec kFormat{.format = PA_SAMPLE_S16LE, .rate = kRate, .channels = 1};
constexpr double kAmplitude = 0.3;
/// Soft edges, so that a beep does not click across the other beeps' pitches.
constexpr double kRampSeconds = 0.005;

/// The scene's sample at that place of the stream.
std::int16_t Sample(std::int64_t index, std::int64_t origin) {
    if (origin < 0 || index < origin) return 0;
    const std::int64_t sinceOrigin = index - origin;
    const int flash = static_cast<int>(sinceOrigin / kRate);
    const double t = static_cast<double>(sinceOrigin % kRate) / kRate;
    if (flash < 1 || flash > scene::kFlashes || t >= scene::kBeepSeconds) return 0;
    const double edge = std::min({1.0, t / kRampSeconds, (scene::kBeepSeconds - t) / kRampSeconds});
    const double envelope = (1 - std::cos(std::numbers::pi * edge)) / 2;
    const double value = kAmplitude * envelope * std::sin(2 * std::numbers::pi * scene::BeepHertz(flash) * t);
    return static_cast<std::int16_t>(std::lround(value * 32767));
}

class CLock {
public:
    explicit CLock(pa_threaded_mainloop* loop) : m_loop(loop) { pa_threaded_mainloop_lock(loop); }
    ~CLock() { pa_threaded_mainloop_unlock(m_loop); }
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;

private:
    pa_threaded_mainloop* m_loop;
};

}  // namespace

int scene::FlashOfGrey(double grey) {
    const int flash = static_cast<int>(std::lround((grey - GreyLevel(0)) / (GreyLevel(1) - GreyLevel(0))));
    return flash >= 1 && flash <= kFlashes && std::abs(grey - GreyLevel(flash)) <= 8 ? flash : 0;
}

CFlashScene::CFlashScene(const std::string& sink) : m_loop(pa_threaded_mainloop_new()) {
    m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Flash scene");
    pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    pa_threaded_mainloop_start(m_loop);
    for (;;) {
        const CLock lock(m_loop);
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state)) break;
        pa_threaded_mainloop_unlock(m_loop);
        std::this_thread::sleep_for(1ms);
        pa_threaded_mainloop_lock(m_loop);
    }
    {
        const CLock lock(m_loop);
        if (pa_context_get_state(m_context) != PA_CONTEXT_READY)
            throw std::runtime_error("no sound server for the scene");
        m_stream = pa_stream_new(m_context, "Flash scene", &kFormat, nullptr);
        pa_stream_set_write_callback(
            m_stream,
            [](pa_stream*, std::size_t bytes, void* self) { static_cast<CFlashScene*>(self)->Write(bytes); },
            this);
        pa_stream_set_underflow_callback(
            m_stream, [](pa_stream*, void* self) { ++static_cast<CFlashScene*>(self)->m_underruns; }, this);
        // The server's own buffering, as a player that asks for nothing in particular gets it: a stock sink
        // then keeps its long blocks until the recorder asks for shorter ones.
        pa_stream_connect_playback(
            m_stream, sink.c_str(), nullptr,
            static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE),
            nullptr, nullptr);
    }
    // Until the server has played some of it, its clock says nothing.
    if (!WaitUntil([this] { return PlayedSeconds() >= 0.2; }))
        throw std::runtime_error("the sink " + sink + " plays nothing of the scene");
}

CFlashScene::~CFlashScene() {
    pa_threaded_mainloop_stop(m_loop);
    if (m_stream) {
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
    }
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    pa_threaded_mainloop_free(m_loop);
}

void CFlashScene::Write(std::size_t bytes) {
    std::vector<std::int16_t> samples(bytes / sizeof(std::int16_t));
    const std::int64_t origin = m_origin;
    for (std::int16_t& sample : samples) sample = Sample(m_written++, origin);
    pa_stream_write(m_stream, samples.data(), samples.size() * sizeof(std::int16_t), nullptr, 0,
                    PA_SEEK_RELATIVE);
}

double CFlashScene::PlayedSeconds() const {
    const CLock lock(m_loop);
    pa_usec_t played = 0;
    if (!m_stream || pa_stream_get_state(m_stream) != PA_STREAM_READY ||
        pa_stream_get_time(m_stream, &played) < 0)
        return -1;
    return static_cast<double>(played) / 1e6;
}

double CFlashScene::LatencySeconds() const {
    const CLock lock(m_loop);
    pa_usec_t latency = 0;
    int negative = 0;
    if (!m_stream || pa_stream_get_latency(m_stream, &latency, &negative) < 0) return -1;
    return negative ? 0 : static_cast<double>(latency) / 1e6;
}

// A stock sink plays in long blocks until somebody listens to its monitor. Then it takes back what it had
// played ahead, plays it again, and its stream's clock stands still meanwhile: a flash shown before would
// come before its beep. So the scene waits for the sink to settle on the listener's shorter blocks: the
// listener comes within a block, two seconds at most.
void CFlashScene::AwaitSteadySink() const {
    constexpr double kSettled = 0.3;
    constexpr auto kSteadyFor = 500ms;
    constexpr auto kLongestBlock = 2500ms;
    const auto listened = std::chrono::steady_clock::now() + kLongestBlock;
    const auto limit = std::chrono::steady_clock::now() + kPatience;
    auto steadySince = std::chrono::steady_clock::now();
    double lastPlayed = PlayedSeconds();
    while (std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(10ms);
        const double played = PlayedSeconds();
        const bool running = played > lastPlayed && LatencySeconds() < kSettled;
        lastPlayed = played;
        if (!running) steadySince = std::chrono::steady_clock::now();
        const auto now = std::chrono::steady_clock::now();
        if (now >= listened && now - steadySince >= kSteadyFor) return;
    }
}

void CFlashScene::Play(CCanvas& canvas, const std::function<void(double)>& during) {
    AwaitSteadySink();
    {
        // What was written already plays as it is; the scene starts in what comes next.
        const CLock lock(m_loop);
        m_origin = m_written + kRate / 5;
    }
    const double origin = static_cast<double>(m_origin) / kRate;
    m_lateness.clear();
    for (int flash = 1; flash <= scene::kFlashes; ++flash) {
        // Closely: waiting for a condition backs off to tens of milliseconds.
        const auto limit = std::chrono::steady_clock::now() + kPatience;
        for (double played; (played = PlayedSeconds()) < origin + flash;) {
            if (during) during(played - origin);
            if (std::chrono::steady_clock::now() > limit)
                throw std::runtime_error("the sink stopped playing the scene");
            std::this_thread::sleep_for(1ms);
        }
        canvas.Fill(static_cast<std::uint32_t>(scene::GreyLevel(flash)) * 0x010101);
        m_lateness.push_back(PlayedSeconds() - origin - flash);
    }
}
