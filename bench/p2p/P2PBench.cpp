// scripts/bench p2p [VIEWERS...]: simulated swarms of those sizes, then one viewer on real sockets.
// A thousand viewers need 5 GB of memory, nearly all of it for their rings.
#include <unistd.h>

#include <cstdio>
#include <thread>

#include "bench/Usage.h"
#include "tests/support/programme/ProgrammeTool.h"
#include "tests/support/swarm/Swarm.h"

namespace {

using Seconds = std::chrono::duration<double>;

constexpr std::chrono::seconds kSwarmTime = 180s;
// A viewer keeps up when it misses no frame, and none is ever later than this.
constexpr std::chrono::seconds kLateLimit = 30s;
constexpr std::chrono::seconds kRealTime = 30s;

// Nearest rank, on a sorted copy. Needs at least one value. Of ten values, percent 50 gives index
// (500 + 99) / 100 - 1 = 4, the fifth smallest, and percent 99 gives index 9, the largest.
double Percentile(std::vector<double> values, std::size_t percent) {
    std::ranges::sort(values);
    return values[(values.size() * percent + 99) / 100 - 1];
}

void MeasureSwarm(std::size_t size) {
    // Taken before the swarm is built, so its construction counts as well.
    const double cpuBefore = CpuSeconds(getpid());
    CSwarm swarm({.viewers = size});
    double viewerSeconds = 0;
    for (auto time = 0s; time < kSwarmTime; ++time) {
        swarm.RunFor(1s);
        // Adds up the viewers present after each second: 100 viewers throughout come to 18,000, by
        // which the CPU time is divided.
        viewerSeconds += static_cast<double>(swarm.Viewers().size());
    }
    const double cpu = CpuSeconds(getpid()) - cpuBefore;

    std::vector<double> firstFrames, lags;
    int keepingUp = 0;
    for (const auto& viewer : swarm.Viewers()) {
        const CSimulatedViewer::Record record = viewer->GetRecord();
        // A viewer that got no frame counts as the full 180 s, so it pulls the percentile up
        // instead of dropping out.
        firstFrames.push_back(Seconds(record.firstFrameAfter.value_or(kSwarmTime)).count());
        lags.push_back(Seconds(record.worstLag).count());
        // Without the check on frames, a viewer that got nothing could pass, having nothing wrong
        // or late.
        keepingUp +=
            record.frames > 0 && record.wrongFrames + record.skips == 0 && record.worstLag <= kLateLimit;
    }
    // Bytes / 125 are kilobits: 5,760,000 bytes over 180 s make 256 kbit/s. The share that keeps
    // up is of the viewers there at the end.
    std::printf("| %zu | %.1f / %.1f s | %.1f %% | %.1f / %.1f s | %.0f kbit/s | %.3f %% |\n", size,
                Percentile(firstFrames, 50), Percentile(firstFrames, 99), 100.0 * keepingUp / lags.size(),
                Percentile(lags, 50), Percentile(lags, 99),
                swarm.SourceHost().BytesSent() / 125.0 / kSwarmTime.count(), 100 * cpu / viewerSeconds);
    std::fflush(stdout);
}

bool MeasureRealViewer(const std::string& road, const std::string& firewallRule) {
    const CTempDir folder;
    const std::string movie = folder / "movie.flv";
    const std::string out = folder / "out";
    Execute({"ffmpeg",  "-f",    "lavfi", "-i",        "testsrc2=s=1280x720:r=15:d=10",
             "-f",      "lavfi", "-i",    "sine=d=10", "-c:v",
             "libx264", "-g",    "30",    "-b:v",      "930k",
             "-c:a",    "aac",   "-b:a",  "64k",       movie});
    // The flush clears the rule of an earlier call, and the new one is in place before the server,
    // the broadcaster and the viewer start. The tunnel's rule answers the first packet of an
    // outgoing TCP connection with a reset, so none can be opened.
    Execute({"nft", "flush ruleset; table ip bench { chain out { type filter hook output priority 0; " +
                        firewallRule + "; }; }"});
    const CProgrammeTool server("programme-server");
    if (!server.WaitFor("listening")) return false;
    const CProgrammeTool source("broadcaster", {"--live", movie});
    if (!server.WaitFor("on air")) return false;
    CProgrammeTool viewer("viewer", {"--out", out});
    if (!WaitUntil([&] { return !ReadFile(out).empty(); })) return false;

    std::this_thread::sleep_for(5s);  // Until it has caught up.
    const pid_t process = viewer.Process().Id();
    const double cpuBefore = CpuSeconds(process);
    // The output file grows by what the viewer receives, so its growth over kRealTime gives the
    // rate.
    const auto bytesBefore = std::filesystem::file_size(out);
    std::this_thread::sleep_for(kRealTime);
    std::printf("| %s | %.0f kbit/s | %.2f %% |\n", road.c_str(),
                (std::filesystem::file_size(out) - bytesBefore) / 125.0 / kRealTime.count(),
                100 * (CpuSeconds(process) - cpuBefore) / kRealTime.count());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> sizes(argv + 1, argv + argc);
    if (sizes.empty()) sizes = {"10", "100", "1000"};
    std::puts(
        "Three simulated minutes of a 256 kbit/s programme: 5 % loss, 50 to 200 ms of delay, a third of the\n"
        "viewers behind address translation, a fifth replaced. Pairs are the median and the 99th "
        "percentile.\n\n"
        "| viewers | first frame | keep up | worst lag | source's upload | CPU for each, with the simulator "
        "|\n"
        "|--:|--:|--:|--:|--:|--:|");
    // atoi gives 0 for text that's no number; max turns that into a swarm of one, as Percentile
    // needs a value.
    for (const std::string& size : sizes) MeasureSwarm(std::max(std::atoi(size.c_str()), 1));

    std::puts("\n| one viewer on real sockets | received | CPU, of one core |\n|---|--:|--:|");
    const bool measured = MeasureRealViewer("TCP", "accept") &&
                          MeasureRealViewer("tunnel", "tcp flags == syn reject with tcp reset");
    return measured ? EXIT_SUCCESS : EXIT_FAILURE;
}
