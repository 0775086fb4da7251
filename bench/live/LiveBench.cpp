// bench_live, on a test desktop: how soon Talvin shows a live programme, how the relay serves a full
// house, and what it costs while a client waits.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <list>
#include <thread>

#include "bench/Usage.h"
#include "platform/posix/SystemClock.h"
#include "platform/x11/X11Backend.h"
#include "player/live/LiveRelay.h"
#include "player/live/rtmp/RtmpClient.h"
#include "player/live/rtmp/RtmpServer.h"
#include "tests/support/TalvinDriver.h"
#include "tests/support/live/LiveFrames.h"
#include "tests/support/live/Station.h"

using Clock = std::chrono::steady_clock;

namespace {

constexpr std::uint32_t kColour = 0xF08020;
constexpr std::uint16_t kRelayPort = 9882;
constexpr int kRuns = 7;
constexpr auto kMeasuredTime = 10s;

// Ends the whole benchmark at the first step that fails, so no row is printed from a broken run.
void Require(bool condition) {
    if (!condition) std::exit(EXIT_FAILURE);
}

/// From Return in the address dialog until the picture is on the screen.
double TimeFirstPicture() {
    const CTalvinDriver talvin;
    Require(talvin.WaitForStartView());
    talvin.ChooseFromMenu({"g"});
    Activate(WaitForWindow("^输入直播地址$").value_or(0));
    TypeText("1");

    const Area window = WindowArea(talvin.Window());
    const Rect middle = Rect{0, 0, 1, 1}.Moved(window.x + 325, window.y + 268);
    const std::unique_ptr<CScreen> screen = OpenX11Screen();
    // Capture is set up before the clock starts, so the time holds only the key press, Talvin's
    // work and the polling.
    Require(screen->BeginCapture(1, 1));
    const Clock::time_point start = Clock::now();
    PressKey("Return");
    Require(WaitUntil([&] {
        const std::optional<FrameView> pixel = screen->Copy(middle);
        return pixel && Picture::Filled(1, 1, pixel->Rgb(0, 0)).Count(kColour, 24) == 1;
    }));
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void MeasureFirstPicture(int framesPerSecond) {
    CStation station;
    station.Broadcast("--live", station.Record(std::vector(6, kColour), 5s, framesPerSecond));
    std::vector<double> times(kRuns);
    // Each run launches Talvin anew, while the one station stays on air for all of them.
    std::ranges::generate(times, TimeFirstPicture);
    std::ranges::sort(times);
    // With seven sorted times, index 3 is the median and back() the slowest.
    std::printf(
        "| from address to first picture, %d frames a second | %.2f s (slowest of %d: %.2f s) | 5 s |\n",
        framesPerSecond, times[kRuns / 2], kRuns, times.back());
}

// This process's CPU time, all threads included, over the job's wall time: 0.5 s used in 10 s
// gives 5.
double PercentOfACore(const std::function<void()>& job) {
    const double before = CpuSeconds(getpid());
    const Clock::time_point start = Clock::now();
    job();
    return (CpuSeconds(getpid()) - before) * 100 /
           std::chrono::duration<double>(Clock::now() - start).count();
}

/// A client that notes how many bytes and chat lines it got.
struct Listener {
    explicit Listener(const CClock& clock)
        : client(kRelayPort, clock,
                 {.onStream = [this](ByteView flv) { bytes += flv.size(); },
                  .onText = [this](auto) { ++lines; }}) {}

    // Atomic, as the client's callbacks may run on another thread. Both stand before client, so
    // they are built before it and destroyed after it, and the callbacks find them alive.
    std::atomic<std::size_t> bytes = 0;
    std::atomic<int> lines = 0;
    CRtmpClient client;
};

void Push(CLiveSource& relay, ByteView tag) {
    for (const Bytes& frame : FragmentTag(tag)) PushLivePacket(relay, frame);
}

// Sends a chat line and waits until all listeners have it. Their counts carry over between calls,
// so line is 1 for the first greeting and 2 for the second.
void Greet(CLiveSource& relay, const std::list<Listener>& listeners, int line) {
    Push(relay, MakeTextPacket("\n\n"));
    Require(WaitUntil([&] {
        return std::ranges::all_of(listeners, [line](const Listener& each) { return each.lines == line; });
    }));
}

/// Ten pictures a second at 1 Mbit/s, with a key frame every two seconds. Returns their size as an FLV
/// stream.
std::size_t Publish(CLiveSource& relay) {
    constexpr auto kStep = 100ms;
    std::size_t size = 13;
    // 12,500 bytes are 100,000 bits, ten times a second.
    Bytes picture(12'500);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i * kStep < kMeasuredTime; ++i) {
        // Waits for a point counted from the start, so that the time spent in Push doesn't add up
        // to a slower rate.
        std::this_thread::sleep_until(start + i * kStep);
        picture.front() = i % 20 == 0 ? 0x17 : 0x27;
        Push(relay, MakeTag(TagType::Video, kStep.count(), picture));
        size += picture.size() + kTagOverhead;
    }
    return size;
}

void MeasureFullHouse(const CClock& clock) {
    const LiveSourceHandle relay = CreateLiveSource({}, kRelayPort, clock);
    // A list builds its elements in place and never moves them; a Listener can't be moved, since
    // its atomics can't and its callbacks hold this.
    std::list<Listener> listeners;
    for (std::size_t i = 0; i < CRtmpServer::kMaxClients; ++i) listeners.emplace_back(clock);
    // The first line shows that every client is connected before the pictures start; one that
    // joined late could miss bytes.
    Greet(*relay, listeners, 1);

    std::size_t size = 0;
    const double load = PercentOfACore([&] { size = Publish(*relay); });
    // Pushed after the last picture, so the byte counts are read only once each client has heard
    // from the relay again.
    Greet(*relay, listeners, 2);
    std::printf("| clients that got every byte of 1 Mbit/s | %td of %zu | 100 |\n",
                std::ranges::count_if(listeners, [size](const Listener& each) { return each.bytes == size; }),
                listeners.size());
    std::printf("| CPU, the relay and those clients together | %.0f%% of a core | |\n", load);
}

void MeasureIdleClient(const CClock& clock) {
    const LiveSourceHandle relay = CreateLiveSource({}, kRelayPort, clock);
    std::list<Listener> listeners;
    listeners.emplace_back(clock);
    Greet(*relay, listeners, 1);
    // The client is already connected, and no picture or chat line is pushed while the time is
    // taken.
    std::printf("| CPU, the relay with an idle client | %.1f%% of a core | 1%% |\n",
                PercentOfACore([] { std::this_thread::sleep_for(kMeasuredTime); }));
}

}  // namespace

int main() {
    std::puts("| live programme on loopback | measured | target |\n|---|--:|--:|");
    for (const int framesPerSecond : {10, 2}) MeasureFirstPicture(framesPerSecond);
    const CSystemClock clock;
    MeasureFullHouse(clock);
    MeasureIdleClient(clock);
    return EXIT_SUCCESS;
}
