// bench_recorder [FILTER [SECONDS]], on a test desktop of 1600 x 1024 or larger: records scripted scenes
// with Orvex and with ffmpeg's x11grab of the whole screen at the same time, and compares their CPU time.
// FILTER picks the rows whose "format scene" contains it. On the Wayland test desktop the peer is
// GStreamer on a cast of the same portal, and each records alone, so that the compositor's CPU time,
// which serves whoever records, counts for the one that made it work.
#include <signal.h>

#include <cstdio>
#include <fstream>
#include <thread>

#include "bench/Usage.h"
#include "recorder/engine/FormatList.h"
#include "tests/support/recording/RecorderDriver.h"

namespace {

struct Peer {
    const char* name;
    Command codec;
};

const Peer kUltrafast{"libx264 ultrafast",
                      {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"}};
const Peer kVeryfast{"libx264 veryfast", {"-c:v", "libx264", "-preset", "veryfast", "-pix_fmt", "yuv420p"}};
const Peer kFlashSv{"flashsv", {"-c:v", "flashsv"}};

struct Row {
    const char* format;
    int formatIndex;
    const char* scene;
    const Peer& peer;
    /// The largest share of the peer's CPU time that we allow ourselves; 0 where only the frame rate counts.
    double target;
    int fps = 10;
    /// Both record the test desktop's microphone too; Orvex's SWF then takes its pace from the sound.
    bool sound = false;
};

const Row kRows[] = {
    {"AVI", kAviOwnCodec, "still", kUltrafast, 0.05},
    {"AVI", kAviOwnCodec, "typing", kUltrafast, 0.10},
    {"AVI", kAviOwnCodec, "slides", kUltrafast, 0.25},
    {"AVI with sound", kAviOwnCodec, "typing", kUltrafast, 0.10, 10, true},
    {"AVI", kAviOwnCodec, "scrolling", kVeryfast, 0.75},
    {"AVI", kAviOwnCodec, "video", kVeryfast, 0.75},
    {"MP4", kMp4H264, "still", kVeryfast, 1},
    {"MP4", kMp4H264, "typing", kVeryfast, 1},
    {"MP4", kMp4H264, "slides", kVeryfast, 1},
    {"MP4", kMp4H264, "scrolling", kVeryfast, 1},
    {"MP4", kMp4H264, "video", kVeryfast, 1, 15},
    {"FLV H.264", kFlvH264, "video", kVeryfast, 0, 15},
    {"FLV Screen Video", kFlvScreenVideo, "still", kFlashSv, 0.25},
    {"FLV Screen Video", kFlvScreenVideo, "typing", kFlashSv, 0.25},
    {"SWF own codec", kSwfOwnCodec, "typing", kUltrafast, 0.25},
    {"SWF pictures", kSwfPictures, "typing", kUltrafast, 0},
    {"SWF own codec with sound", kSwfOwnCodec, "typing", kUltrafast, 0.25, 10, true},
    {"SWF pictures with sound", kSwfPictures, "typing", kUltrafast, 0, 10, true},
    {"WMV video", kWmvVideo, "still", kUltrafast, 0},
    {"WMV video", kWmvVideo, "typing", kUltrafast, 0},
    {"WMV video", kWmvVideo, "video", kVeryfast, 0, 15},
    {"WMV screen", kWmvScreen, "typing", kUltrafast, 0},
    {"WMV screen", kWmvScreen, "video", kVeryfast, 0, 15},
};

// The aims are those of the same rows on X11.
const Row kWaylandRows[] = {
    {"AVI", kAviOwnCodec, "still", kUltrafast, 0.05}, {"AVI", kAviOwnCodec, "typing", kUltrafast, 0.10},
    {"AVI", kAviOwnCodec, "video", kUltrafast, 0.75}, {"MP4", kMp4H264, "still", kUltrafast, 1},
    {"MP4", kMp4H264, "typing", kUltrafast, 1},       {"MP4", kMp4H264, "video", kUltrafast, 1, 15},
};

Command PeerCommand(const Row& row, const std::filesystem::path& file) {
    Command command = {"ffmpeg",     "-nostdin",
                       "-v",         "error",
                       "-f",         "x11grab",
                       "-framerate", std::to_string(row.fps),
                       "-i",         std::getenv("DISPLAY")};
    if (row.sound) {
        for (const char* part : {"-f", "pulse", "-i", "default", "-c:a", "libmp3lame", "-ar", "11025"})
            command.push_back(part);
    }
    command.insert(command.end(), row.peer.codec.begin(), row.peer.codec.end());
    command.push_back(file);
    return command;
}

constexpr auto kWarmUp = 3s;

bool Measure(const Row& row, std::chrono::seconds time) {
    CRecorderDriver orvex(row.formatIndex);
    orvex.Profile().WriteProfileInt("Ravlin", "a", row.sound ? 1 : 0);
    orvex.Profile().WriteProfileInt("screen", "fps", row.fps);
    if (!orvex.Launch()) return false;
    const CTempDir dir;
    CProcess scene({SCENE_PROGRAM, row.scene});
    std::this_thread::sleep_for(1s);
    const CProcess peer(PeerCommand(row, dir / "peer.flv"));
    if (!orvex.Start()) return false;
    std::this_thread::sleep_for(kWarmUp);

    const pid_t ours = orvex.Process().Id();
    const double oursBefore = CpuSeconds(ours), peerBefore = CpuSeconds(peer.Id());
    std::this_thread::sleep_for(time);
    const double percent = 100.0 / static_cast<double>(time.count());
    const double oursShare = (CpuSeconds(ours) - oursBefore) * percent,
                 peerShare = (CpuSeconds(peer.Id()) - peerBefore) * percent;
    const double oursMib = PeakMemoryMib(ours), peerMib = PeakMemoryMib(peer.Id());
    scene.Kill();
    if (!orvex.Stop()) return false;

    const std::filesystem::path file = orvex.Recordings().at(0);
    const double seconds = DurationSeconds(file);
    std::printf("| %s | %s | %s | %.2f%% | %.1f%% | **%.3f** | ", row.format, row.scene, row.peer.name,
                oursShare, peerShare, oursShare / peerShare);
    if (row.target > 0) std::printf("%.2f ", row.target);
    std::printf("| %.0f / %.0f | ", oursMib, peerMib);
    if (const double pictures = std::atof(Probe(file, "stream=nb_read_packets").c_str());
        pictures > 0 && seconds > 0)
        std::printf("%.1f ", pictures / seconds);
    std::printf("| %.1f |\n",
                static_cast<double>(file_size(file)) / 1024 / static_cast<double>((time + kWarmUp).count()));
    return std::fflush(stdout) == 0;
}

pid_t Compositor() {
    pid_t compositor = 0;
    std::ifstream(std::filesystem::path(std::getenv("HOME")) / "compositor.pid") >> compositor;
    return compositor;
}

/// The process that the portal's client started, once it has.
pid_t ChildOf(pid_t parent) {
    pid_t child = 0;
    static_cast<void>(WaitUntil([&] {
        const std::string task = "/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent);
        return static_cast<bool>(std::ifstream(task + "/children") >> child);
    }));
    return child;
}

/// Shares of one core, in per cent, that the process and the compositor take over the time.
std::pair<double, double> Shares(pid_t process, std::chrono::seconds time) {
    const pid_t compositor = Compositor();
    const double processBefore = CpuSeconds(process), compositorBefore = CpuSeconds(compositor);
    std::this_thread::sleep_for(time);
    const double percent = 100.0 / static_cast<double>(time.count());
    return {(CpuSeconds(process) - processBefore) * percent,
            (CpuSeconds(compositor) - compositorBefore) * percent};
}

/// GStreamer on a cast that the portal gave, with x264 as fast as it goes. It takes a picture at the
/// recording's rate, as x11grab does and a recorder must: the compositor sends none while nothing changes,
/// and more than asked for while a film plays.
std::pair<double, double> MeasureWaylandPeer(int fps, std::chrono::seconds time) {
    const CTempDir dir;
    const std::string rate = std::to_string(fps);
    CProcess cast({SOURCE_DIR "/tests/support/wayland/portal-cast", "sh", "-c",
                   "exec gst-launch-1.0 -q pipewiresrc fd=$CAST_FD path=$CAST_NODE keepalive-time=" +
                       std::to_string(1000 / fps) + " ! videorate ! video/x-raw,framerate=" + rate +
                       "/1 ! videoconvert ! x264enc speed-preset=ultrafast ! matroskamux ! "
                       "filesink location=\"$0\"",
                   dir / "peer.mkv"});
    const pid_t peer = ChildOf(cast.Id());
    std::this_thread::sleep_for(kWarmUp);
    const std::pair<double, double> shares = Shares(peer, time);
    kill(peer, SIGKILL);
    static_cast<void>(cast.Wait());
    return shares;
}

bool MeasureOnWayland(const Row& row, std::chrono::seconds time) {
    CRecorderDriver orvex(row.formatIndex);
    orvex.Profile().WriteProfileInt("Ravlin", "a", 0);
    orvex.Profile().WriteProfileInt("screen", "fps", row.fps);
    const auto failed = [&](const char* step) {
        std::fprintf(stderr, "%s %s: %s failed\n", row.format, row.scene, step);
        return false;
    };
    if (!orvex.Launch()) return failed("the launch");
    CProcess scene({SCENE_PROGRAM, row.scene});
    std::this_thread::sleep_for(1s);
    if (!orvex.Start()) return failed("the start");
    std::this_thread::sleep_for(kWarmUp);
    const auto [ours, compositorForUs] = Shares(orvex.Process().Id(), time);
    if (!orvex.Stop()) return failed("the stop");
    orvex.Process().Kill(SIGTERM);
    static_cast<void>(orvex.Process().Wait());
    const auto [peer, compositorForPeer] = MeasureWaylandPeer(row.fps, time);
    scene.Kill();

    const std::filesystem::path file = orvex.Recordings().at(0);
    std::printf("| %s | %s | GStreamer, %s | %.2f%% | %.2f%% | %.1f%% | %.2f%% | **%.3f** | %.3f | ",
                row.format, row.scene, row.peer.name, ours, compositorForUs, peer, compositorForPeer,
                ours / peer, (ours + compositorForUs) / (peer + compositorForPeer));
    if (row.target > 0) std::printf("%.2f ", row.target);
    const double pictures = std::atof(Probe(file, "stream=nb_read_packets").c_str());
    std::printf("| %.1f |\n", pictures / std::max(DurationSeconds(file), 1.0));
    return std::fflush(stdout) == 0;
}

int WaylandMain(const std::string& filter, std::chrono::seconds time) {
    std::puts(
        "| format | scene | peer | Orvex CPU | compositor with Orvex | peer CPU | compositor with peer | "
        "ratio | ratio with compositor | target | pictures/s |");
    std::puts("|---|---|---|--:|--:|--:|--:|--:|--:|--:|--:|");
    for (const Row& row : kWaylandRows) {
        const bool chosen = (row.format + (' ' + std::string(row.scene))).find(filter) != std::string::npos;
        if (chosen && !MeasureOnWayland(row, time)) return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string filter = argc > 1 ? argv[1] : "";
    // Twenty seconds hold exactly one key frame.
    const std::chrono::seconds time(argc > 2 ? std::atoi(argv[2]) : 20);
    if (OnWayland()) return WaylandMain(filter, time);
    std::puts(
        "| format | scene | peer | Orvex CPU | peer CPU | ratio | target | peak MiB, ours / peer | "
        "pictures/s | KiB/s |");
    std::puts("|---|---|---|--:|--:|--:|--:|--:|--:|--:|");
    for (const Row& row : kRows) {
        const bool chosen = (row.format + (' ' + std::string(row.scene))).find(filter) != std::string::npos;
        if (chosen && !Measure(row, time)) return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}
