// bench_decoder [SCENE...], on a 1600 x 1024 test desktop: records scripted scenes with Orvex, then times
// KZS1.so as it writes every frame of them at 32 bits.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <thread>

#include "recorder/engine/FormatList.h"
#include "tests/support/Kzs2Player.h"
#include "tests/support/recording/RecorderDriver.h"

namespace {

constexpr int kWidth = 1600, kHeight = 1024, kFps = 10;

// Empty when Orvex can't launch, start or stop, which Measure takes as a failure.
std::vector<Kzs2Sample> Record(const std::string& sceneName) {
    CRecorderDriver orvex(kAviOwnCodec);
    orvex.Profile().WriteProfileInt("Ravlin", "a", 0);
    orvex.Profile().WriteProfileInt("screen", "fps", kFps);
    if (!orvex.Launch()) return {};
    CProcess scene({SCENE_PROGRAM, sceneName});
    std::this_thread::sleep_for(1s);
    if (!orvex.Start()) return {};
    // From one key frame to the next.
    std::this_thread::sleep_for(20s);
    scene.Kill();
    return orvex.Stop() ? ReadKzs2Samples(orvex.Recordings().at(0)) : std::vector<Kzs2Sample>{};
}

bool Measure(const std::string& scene) {
    const std::vector<Kzs2Sample> samples = Record(scene);
    if (samples.empty()) return false;

    CKzs2Player player(kWidth, kHeight);
    // CPU time of this process, not time on the wall; the player is built before, so its setup
    // doesn't count.
    const std::clock_t start = std::clock();
    int frames = 0;
    for (const Kzs2Sample& sample : samples) {
        // Samples carry frame numbers and may leave gaps, which are decoded as empty packets:
        // samples at 0 and 3 make the calls packet, empty, empty, packet, and leave frames at 4.
        for (; frames <= sample.frame; ++frames) {
            if (!player.Decode(frames == sample.frame ? sample.packet : ByteView())) return false;
        }
    }
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    // 200 frames in 0.5 s of CPU time print as 2.50 ms a frame and 40 times real time, since they
    // last 20 s at kFps.
    std::printf("| %s | %d | %.2f | **%.0f** |\n", scene.c_str(), frames, 1000 * seconds / frames,
                frames / seconds / kFps);
    return std::fflush(stdout) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> scenes(argv + 1, argv + argc);
    if (scenes.empty()) scenes = {"typing", "slides", "scrolling", "video"};
    std::puts("| scene | frames | CPU ms a frame | times real time |\n|---|--:|--:|--:|");
    return std::ranges::all_of(scenes, Measure) ? EXIT_SUCCESS : EXIT_FAILURE;
}
