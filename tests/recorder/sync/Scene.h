#pragma once

// A lesson whose picture and sound can be matched: numbered grey flashes, each with a beep of its own
// pitch. The beeps are played into a sink, and each flash is shown when the sink plays its beep.

#include <pulse/thread-mainloop.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/recording/Canvas.h"

namespace scene {

constexpr int kFlashes = 9;
constexpr double kBeepSeconds = 0.2;
/// Frequencies far from the test desktop's microphone tone, and from each other.
constexpr double BeepHertz(int flash) {
    return 1500 + 100 * (flash - 1);
}
/// 0 (black) stands before the first flash.
constexpr int GreyLevel(int flash) {
    return 20 + 22 * flash;
}
/// The flash whose grey this is, or 0.
int FlashOfGrey(double grey);

}  // namespace scene

/// Plays a stream of silence into the sink from construction on, and the flashes and beeps on Play().
class CFlashScene {
public:
    explicit CFlashScene(const std::string& sink);
    CFlashScene(const CFlashScene&) = delete;
    CFlashScene& operator=(const CFlashScene&) = delete;
    ~CFlashScene();

    /// Seconds of the stream that the sink has played, by the stream's own clock.
    double PlayedSeconds() const;
    /// How long what is written now waits before the sink plays it; negative while unknown.
    double LatencySeconds() const;

    /// Shows the flashes one a second, each when the sink plays its beep, and returns after the last.
    /// `during` is called about every millisecond with the scene's time in seconds: flash k comes at k.
    void Play(CCanvas& canvas, const std::function<void(double)>& during = {});

    /// How much later than its beep each flash was on the screen, in seconds.
    const std::vector<double>& Lateness() const { return m_lateness; }
    int Underruns() const { return m_underruns; }

private:
    void AwaitSteadySink() const;
    void Write(std::size_t bytes);

    pa_threaded_mainloop* m_loop = nullptr;
    struct pa_context* m_context = nullptr;
    struct pa_stream* m_stream = nullptr;
    /// Sample written next.
    std::int64_t m_written = 0;
    /// The sample at which flash 0 would be due; negative until Play().
    std::atomic<std::int64_t> m_origin = -1;
    std::atomic<int> m_underruns = 0;
    std::vector<double> m_lateness;
};
