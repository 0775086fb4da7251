#include "tests/recorder/sync/Scene.h"

#include <pulse/context.h>
#include <pulse/stream.h>
#include <pulse/timeval.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <thread>
#include <utility>

#include "tests/support/Process.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRate = 44'100;
constexpr pa_sample_spec kFormat{.format = PA_SAMPLE_S16LE, .rate = kRate, .channels = 1};
/// Soft edges, so that a beep does not click across the other beeps' pitches.
constexpr double kRampSeconds = 0.005;
/// Silence before the beep in its stream. A stock sink that wakes from a long block for a new stream
/// hands its monitor nothing of the first 50 to 80 ms it plays, so the beep must come after that.
constexpr double kLeadSeconds = 0.3;
/// And after it, so that its end is not cut.
constexpr double kTailSeconds = 0.1;
/// A beep whose sink does not play it by then is taken as lost.
constexpr auto kLongestStart = 3s;
/// How long a server that has come back may take to answer, at each flash.
constexpr auto kLongestConnect = 300ms;
/// How long the server may take at the start: PipeWire's PulseAudio service, on a busy machine, may take
/// longer than a flash can wait to take a new client.
constexpr auto kLongestFirstConnect = 3s;

std::vector<std::int16_t> BeepSamples(int flash) {
    const auto count = static_cast<std::size_t>((kLeadSeconds + scene::kBeepSeconds + kTailSeconds) * kRate);
    std::vector<std::int16_t> samples(count, 0);
    const auto lead = static_cast<std::size_t>(kLeadSeconds * kRate);
    for (std::size_t i = 0; i < static_cast<std::size_t>(scene::kBeepSeconds * kRate); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double edge = std::min({1.0, t / kRampSeconds, (scene::kBeepSeconds - t) / kRampSeconds});
        const double envelope = (1 - std::cos(std::numbers::pi * edge)) / 2;
        const double value =
            scene::kBeepLevel * envelope * std::sin(2 * std::numbers::pi * scene::BeepHertz(flash) * t);
        samples[lead + i] = static_cast<std::int16_t>(std::lround(value * 32767));
    }
    return samples;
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

/// One beep's stream. Its callbacks run on the loop's thread, under the loop's lock.
struct CFlashScene::Beep {
    std::vector<std::int16_t> samples;
    pa_stream* stream = nullptr;
    /// It has played to its end, or cannot play any more.
    bool done = false;
    /// The last question about its timing.
    pa_operation* asking = nullptr;
};

int scene::FlashOfGrey(double grey) {
    const int flash = static_cast<int>(std::lround((grey - GreyLevel(0)) / (GreyLevel(1) - GreyLevel(0))));
    return flash >= 1 && flash <= kFlashes && std::abs(grey - GreyLevel(flash)) <= 8 ? flash : 0;
}

CFlashScene::CFlashScene(std::vector<std::string> sinks)
    : m_sinks(std::move(sinks)), m_loop(pa_threaded_mainloop_new()) {
    pa_threaded_mainloop_start(m_loop);
    Connect(kLongestFirstConnect);
}

CFlashScene::~CFlashScene() {
    pa_threaded_mainloop_stop(m_loop);
    Disconnect();
    pa_threaded_mainloop_free(m_loop);
}

void CFlashScene::Connect(Clock::duration patience) {
    {
        const CLock lock(m_loop);
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), "Flash scene");
        pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    }
    Await(patience);
}

void CFlashScene::Await(Clock::duration patience) {
    const auto limit = Clock::now() + patience;
    while (Clock::now() < limit) {
        {
            const CLock lock(m_loop);
            const pa_context_state_t state = pa_context_get_state(m_context);
            if (state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state)) return;
        }
        std::this_thread::sleep_for(1ms);
    }
}

bool CFlashScene::Failed() {
    const CLock lock(m_loop);
    return !m_context || !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context));
}

bool CFlashScene::Connected() {
    const CLock lock(m_loop);
    return m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY;
}

void CFlashScene::Disconnect() {
    const CLock lock(m_loop);
    if (!m_context) return;
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
    m_context = nullptr;
}

bool CFlashScene::StartBeep(Beep& beep, const std::string& sink) {
    const CLock lock(m_loop);
    beep.stream = pa_stream_new(m_context, "Flash scene", &kFormat, nullptr);
    if (!beep.stream) return false;
    pa_stream_set_state_callback(
        beep.stream,
        [](pa_stream* stream, void* data) {
            auto& beep = *static_cast<Beep*>(data);
            const pa_stream_state_t state = pa_stream_get_state(stream);
            if (!PA_STREAM_IS_GOOD(state)) beep.done = true;
            if (state != PA_STREAM_READY) return;
            pa_stream_write(stream, beep.samples.data(), beep.samples.size() * sizeof(std::int16_t), nullptr,
                            0, PA_SEEK_RELATIVE);
            // A short stream plays once all of it is written, as a player's sound does.
            pa_operation* drain = pa_stream_drain(
                stream, [](pa_stream*, int, void* data) { static_cast<Beep*>(data)->done = true; }, data);
            if (drain) pa_operation_unref(drain);
        },
        &beep);
    // The server's own buffering, as a player that asks for nothing in particular gets it.
    return pa_stream_connect_playback(beep.stream, sink.c_str(), nullptr, PA_STREAM_NOFLAGS, nullptr,
                                      nullptr) >= 0;
}

// From what the sink has taken of the stream, less what it still holds, as the server last said. The
// stream's own interpolated clock would run on from the moment the stream starts, even while a sink that
// sleeps through a long block has not taken anything yet, and then stand still until the sink catches up.
double CFlashScene::PlayedSeconds(Beep& beep) {
    const CLock lock(m_loop);
    if (!beep.stream || pa_stream_get_state(beep.stream) != PA_STREAM_READY) return -1;
    if (!beep.asking || pa_operation_get_state(beep.asking) != PA_OPERATION_RUNNING) {
        if (beep.asking) pa_operation_unref(beep.asking);
        beep.asking = pa_stream_update_timing_info(beep.stream, nullptr, nullptr);
    }
    const pa_timing_info* timing = pa_stream_get_timing_info(beep.stream);
    if (!timing || timing->read_index_corrupt) return -1;
    const auto taken =
        static_cast<double>(pa_bytes_to_usec(static_cast<std::uint64_t>(timing->read_index), &kFormat));
    const double since = timing->playing ? static_cast<double>(pa_timeval_age(&timing->timestamp)) : 0;
    return (taken - static_cast<double>(timing->sink_usec) + since) / 1e6;
}

bool CFlashScene::Done(const Beep& beep) const {
    const CLock lock(m_loop);
    return beep.done;
}

void CFlashScene::EndBeep(Beep& beep) {
    const CLock lock(m_loop);
    if (beep.asking) pa_operation_unref(std::exchange(beep.asking, nullptr));
    if (!beep.stream) return;
    pa_stream_set_state_callback(beep.stream, nullptr, nullptr);
    pa_stream_disconnect(beep.stream);
    pa_stream_unref(beep.stream);
    beep.stream = nullptr;
}

void CFlashScene::Play(CCanvas& canvas, const std::function<void(double)>& during, Clock::time_point origin) {
    const auto sceneSeconds = [&] { return std::chrono::duration<double>(Clock::now() - origin).count(); };
    const auto waitFor = [&](const std::function<bool()>& condition, Clock::time_point limit) {
        // Closely: waiting for a condition backs off to tens of milliseconds.
        while (!condition() && Clock::now() < limit) {
            if (during) during(sceneSeconds());
            std::this_thread::sleep_for(1ms);
        }
        return condition();
    };
    m_lateness.clear();
    m_beeped.clear();
    m_shown.clear();
    std::vector<std::unique_ptr<Beep>> beeps;
    for (int flash = 1; flash <= scene::kFlashes; ++flash) {
        const double due = std::max<double>(flash, m_shown.empty() ? 0 : m_shown.back() + 1);
        waitFor([] { return false; },
                origin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(due)));
        // One that is still on its way is waited for, not begun again.
        if (Failed()) {
            Disconnect();
            Connect(kLongestConnect);
        } else if (!Connected()) {
            Await(kLongestConnect);
        }
        Beep& beep = *beeps.emplace_back(std::make_unique<Beep>(Beep{.samples = BeepSamples(flash)}));
        const bool started =
            Connected() && StartBeep(beep, m_sinks[static_cast<std::size_t>(flash - 1) % m_sinks.size()]);
        const bool played = started && waitFor([&] { return PlayedSeconds(beep) >= kLeadSeconds; },
                                               Clock::now() + kLongestStart);
        canvas.Fill(static_cast<std::uint32_t>(scene::GreyLevel(flash)) * 0x010101);
        m_shown.push_back(sceneSeconds());
        m_beeped.push_back(played);
        m_lateness.push_back(played ? PlayedSeconds(beep) - kLeadSeconds : m_shown.back() - due);
        for (const auto& earlier : beeps) {
            if (Done(*earlier)) EndBeep(*earlier);
        }
    }
    for (const auto& beep : beeps) {
        waitFor([&] { return Done(*beep); }, Clock::now() + 1s);
        EndBeep(*beep);
    }
}
