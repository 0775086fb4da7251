/*
 * Shows a movie in a viewer on the test desktop and waits until a screenshot matches a scene. One
 * constructor plays the movie by itself, the other leads it through steps by way of a
 * remote-control movie. Await compares until the scene fits or time runs out; NextStep clicks in
 * the middle of the area.
 */
#include "tests/recorder/swf/RufflePlayer.h"

#include <algorithm>
#include <thread>

#include "tests/support/Desktop.h"

namespace {

constexpr double kLeastLossyPsnr = 30;

Command Viewer(const std::string& query, const Area& area) {
    return {PAGE_VIEWER, "file://" SOURCE_DIR "/tests/recorder/swf/viewer/viewer.htm?" + query,
            std::to_string(area.width), std::to_string(area.height)};
}

// Both are taken by value, since areas are blanked in them before the comparison.
std::string Mismatch(Picture shown, Scene scene) {
    const auto blank = [&](const Area& area) {
        shown.Fill(area, 0);
        scene.picture.Fill(area, 0);
    };
    // Comes first, so that ignored pixels do not lower the value of the lossy area.
    blank(scene.ignored);
    const double psnr = scene.lossy.width == 0
                            ? kIdenticalPsnr
                            : Psnr(shown.Crop(scene.lossy), scene.picture.Crop(scene.lossy));
    if (psnr < kLeastLossyPsnr) return "the lossy area has only " + std::to_string(psnr) + " dB";

    // Already judged by its closeness, so it must not count in the exact comparison.
    blank(scene.lossy);
    const auto wrong = std::ranges::mismatch(shown.pixels, scene.picture.pixels).in1;
    if (wrong == shown.pixels.end()) return {};
    // With a width of 640, index 1925 gives 5, 3.
    const auto at = wrong - shown.pixels.begin();
    return "wrong pixel at " + std::to_string(at % shown.width) + ", " + std::to_string(at / shown.width);
}

}  // namespace

CRufflePlayer::CRufflePlayer(const std::filesystem::path& movie, int width, int height)
    : m_area{0, 0, width, height}, m_viewer(Viewer("open=" + movie.string(), m_area)) {}

CRufflePlayer::CRufflePlayer(const std::filesystem::path& movie, int width, int height,
                             const std::string& steps)
    : m_area{0, 0, width, height},
      m_viewer(Viewer("open=" VIEWER_DIR "/RemoteControl.swf&movie=" + movie.string() + "&steps=" + steps,
                      m_area)) {}

std::string CRufflePlayer::Await(const Scene& scene) const {
    std::string mismatch;
    const auto matches = [&] {
        // Screenshots without a break would slow the player down.
        std::this_thread::sleep_for(200ms);
        mismatch = Mismatch(Screenshot().Crop(m_area), scene);
        return mismatch.empty();
    };
    return WaitUntil(matches, 3 * kPatience) ? "" : "frame " + std::to_string(scene.frame) + ": " + mismatch;
}

void CRufflePlayer::NextStep() const {
    Click(m_area.width / 2, m_area.height / 2);
}
