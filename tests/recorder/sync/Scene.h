#pragma once

// A lesson whose picture and sound can be matched: numbered grey flashes, each with a beep of its own
// pitch. Each beep is a short stream of its own, as the sounds of a lesson are, and each flash is shown
// when its sink plays its beep.

#include <pulse/thread-mainloop.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/recording/Canvas.h"

namespace scene {

constexpr int kFlashes = 9;
constexpr double kBeepSeconds = 0.2;
/// As a share of full scale.
constexpr double kBeepLevel = 0.3;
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

/// Plays nothing until Play(), so the sinks stand idle as a lesson finds them.
class CFlashScene {
public:
    /// Flash k plays into the sink `sinks[(k - 1) % size]`.
    explicit CFlashScene(std::vector<std::string> sinks);
    CFlashScene(const CFlashScene&) = delete;
    CFlashScene& operator=(const CFlashScene&) = delete;
    ~CFlashScene();

    /// Shows flash k when its beep plays, and returns after the last. Its beep is played k seconds after
    /// `origin`, or a second after the flash before was shown if that is later: a sink that wakes slowly
    /// plays the first beep late, and a flash must stay on the screen for a while to be recorded at a low
    /// frame rate. `during` is called about every millisecond with the scene's time in seconds. A sound
    /// server that has gone is asked for again at each flash; while there is none the flash comes without
    /// a beep.
    void Play(CCanvas& canvas, const std::function<void(double)>& during = {},
              std::chrono::steady_clock::time_point origin = std::chrono::steady_clock::now());

    /// How much later than its beep each flash was on the screen, in seconds; for a flash without a beep,
    /// how much later than it was due.
    const std::vector<double>& Lateness() const { return m_lateness; }
    /// Whether flash k's beep was played, at k - 1.
    const std::vector<bool>& Beeped() const { return m_beeped; }
    /// The scene's time at which flash k was shown, at k - 1.
    const std::vector<double>& Shown() const { return m_shown; }

private:
    struct Beep;

    bool Connected();
    bool Failed();
    void Connect(std::chrono::steady_clock::duration patience);
    /// Until the server has answered or the time is up.
    void Await(std::chrono::steady_clock::duration patience);
    void Disconnect();
    /// Starts the beep's stream; false without a server.
    bool StartBeep(Beep& beep, const std::string& sink);
    double PlayedSeconds(Beep& beep);
    bool Done(const Beep& beep) const;
    void EndBeep(Beep& beep);

    std::vector<std::string> m_sinks;
    pa_threaded_mainloop* m_loop = nullptr;
    struct pa_context* m_context = nullptr;
    std::vector<double> m_lateness;
    std::vector<bool> m_beeped;
    std::vector<double> m_shown;
};
