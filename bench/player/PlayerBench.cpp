// bench_player, on a test desktop: how soon Talvin shows a KZS2 lesson, how fast it seeks in it, and what
// playing it costs beside ffplay with the same lesson as MP4. Times end when the picture is on the screen.
#include <algorithm>
#include <cstdio>
#include <thread>

#include "bench/Usage.h"
#include "shared/Handle.h"
#include "tests/support/TalvinDriver.h"
#include "tests/support/recording/Lesson.h"
#include "tests/support/recording/SimulatedRecorder.h"

#include <X11/Xutil.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr int kSlides = 12;
constexpr int kSlideSeconds = 5;
constexpr int kRuns = 5;

/// The middle of each slide has a patch of a colour of its own.
std::uint32_t PatchColour(int slide) {
    return 0xF80080 | slide << 12;
}

/// A minute at ten frames a second: slides, on which a line is being marked as the cursor moves.
fs::path RecordLesson(CSimulatedRecorder& recorder, int formatIndex) {
    const RecordingRequest request = recorder.Request(formatIndex);
    if (recorder.Start(request) != StartResult::Started) std::exit(EXIT_FAILURE);
    for (int slide = 0; slide < kSlides; ++slide) {
        Picture picture = Slide(slide, kWidth, kHeight);
        picture.Fill({kWidth / 2 - 64, kHeight / 2 - 64, 128, 128}, PatchColour(slide));
        recorder.screen.Show(picture);
        for (int step = 0; step < kSlideSeconds * 10; ++step) {
            recorder.cursor.position = {100 + step * 20, 200};
            recorder.screen.Show(Picture::Filled(20, 4, 0xF80000), 100 + step * 20, 190);
            recorder.Run(100ms);
        }
    }
    recorder.session.Stop();
    return request.path;
}

/// Until the slide shows in the middle of Talvin's view, with the window where it opens.
double SecondsUntilShown(int slide, Clock::time_point start) {
    const Handle<Display, XCloseDisplay> display(XOpenDisplay(nullptr));
    const int x = DisplayWidth(display.get(), 0) / 2 - 131;
    const int y = DisplayHeight(display.get(), 0) / 2 - 21;
    for (bool shown = false; !shown; std::this_thread::sleep_for(2ms)) {
        if (Clock::now() - start > kPatience) std::exit(EXIT_FAILURE);
        XImage* image =
            XGetImage(display.get(), DefaultRootWindow(display.get()), x, y, 1, 1, AllPlanes, ZPixmap);
        shown = Picture::Filled(1, 1, XGetPixel(image, 0, 0)).Count(PatchColour(slide), 7) == 1;
        XDestroyImage(image);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double TimeStart(const fs::path& lesson) {
    const Clock::time_point start = Clock::now();
    const CProcess talvin({CTalvinDriver::BuiltFolder() / "Talvin", lesson});
    return SecondsUntilShown(0, start);
}

/// Key frames are twenty seconds apart, so these seeks to just before one have the most to decode.
std::vector<double> TimeSeeks(const fs::path& lesson) {
    const CTalvinDriver talvin({lesson});
    SecondsUntilShown(0, Clock::now());
    talvin.Press(CTalvinDriver::Button::Play);
    const Area window = WindowArea(talvin.Window());
    std::vector<double> times;
    for (const int second : {19, 39, 58, 19, 39}) {
        MoveMouse(window.x + 14 + (window.width - 36) * (2 * second + 1) / (2 * kSlides * kSlideSeconds),
                  window.y + window.height - 65);
        std::this_thread::sleep_for(500ms);
        const Clock::time_point start = Clock::now();
        const CProcess click({"xdotool", "click", "1"});
        times.push_back(SecondsUntilShown(second / kSlideSeconds, start));
    }
    return times;
}

/// The desktop has a process table of its own, so this counts the X server, the sound server and
/// the browser's helpers too.
double DesktopCpuSeconds() {
    double seconds = 0;
    for (const fs::path& entry : fs::directory_iterator("/proc")) {
        if (const pid_t process = std::atoi(entry.filename().c_str())) seconds += CpuSeconds(process);
    }
    return seconds;
}

double PercentOfACore(const Command& player) {
    constexpr auto kWarmUp = 8s;
    constexpr auto kTime = 20s;
    const CProcess process(player);
    std::this_thread::sleep_for(kWarmUp);
    const double before = DesktopCpuSeconds();
    std::this_thread::sleep_for(kTime);
    return (DesktopCpuSeconds() - before) * 100 / kTime.count();
}

Command Ffplay(const std::string& renderer, const fs::path& lesson) {
    return {"env", "SDL_RENDER_DRIVER=" + renderer, "ffplay", "-v", "quiet", "-x", "642", "-y", "470",
            lesson};
}

void PrintTimes(const char* what, std::vector<double> times, double target) {
    std::ranges::sort(times);
    std::printf("| %s | %.2f s (slowest of %zu: %.2f s) | %.1f s |\n", what, times[times.size() / 2],
                times.size(), times.back(), target);
}

}  // namespace

int main() {
    CSimulatedRecorder recorder(kWidth, kHeight);
    const fs::path avi = RecordLesson(recorder, kAviOwnCodec);
    const fs::path mp4 = RecordLesson(recorder, kMp4H264);

    std::puts("| 1280 x 800 lesson | measured | target |\n|---|--:|--:|");
    std::printf("| first picture on the very first start, which lists GStreamer's plug-ins | %.2f s | |\n",
                TimeStart(avi));
    std::vector<double> starts(kRuns);
    std::ranges::generate(starts, [&] { return TimeStart(avi); });
    PrintTimes("first picture after starting Talvin", starts, 2);
    PrintTimes("seek to just before a key frame", TimeSeeks(avi), 0.3);
    std::printf("| CPU, Talvin with KZS2 | %.1f%% of a core | ffplay's |\n",
                PercentOfACore({CTalvinDriver::BuiltFolder() / "Talvin", avi}));
    for (const char* renderer : {"opengl", "software"})
        std::printf("| CPU, ffplay with MP4, %s renderer | %.1f%% of a core | |\n", renderer,
                    PercentOfACore(Ffplay(renderer, mp4)));
    return EXIT_SUCCESS;
}
