#pragma once

#include "tests/support/Picture.h"
#include "tests/support/Process.h"

/// What a movie should show on one of its frames.
struct Scene {
    int frame = 0;
    Picture picture;
    /// Here it only has to be close; everywhere else it is exact.
    Area lossy;
    /// Not looked at.
    Area ignored;
};

/// Ruffle, a Flash player that we did not write, in the top-left corner of the test desktop.
class CRufflePlayer {
public:
    /// Plays the movie by itself, as a web page would.
    CRufflePlayer(const std::filesystem::path& movie, int width, int height);
    /// Leads it through steps such as "play:12,jump:3"; see viewer/RemoteControl.as.
    CRufflePlayer(const std::filesystem::path& movie, int width, int height, const std::string& steps);

    /// Waits for the scene. Empty when it came, else what was wrong with the last picture.
    [[nodiscard]] std::string Await(const Scene& scene) const;
    void NextStep() const;

private:
    Area m_area;
    CProcess m_viewer;
};
