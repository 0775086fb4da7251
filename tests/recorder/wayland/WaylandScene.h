#pragma once

// A lesson on the Wayland test desktop: a patch of its own colour in each corner of the screen, and a
// window that moves across it, as X11 clients under Xwayland, which the compositor shows.

#include <array>
#include <filesystem>

#include <memory>

#include "shared/Rect.h"
#include "tests/support/recording/Canvas.h"
#include "tests/support/recording/RecorderDriver.h"

constexpr std::uint32_t kWindowColour = 0x3080C0;
constexpr std::uint32_t kBackgroundColour = 0xF0F0F0;
constexpr std::array<std::uint32_t, 4> kCornerColours = {0xE0C020, 0x20C040, 0xC02060, 0x8040E0};
/// What lossy formats may change of a colour.
constexpr int kTolerance = 24;
constexpr Area kWindowFrom{160, 240, 320, 200};
constexpr Area kWindowTo{1040, 560, 320, 200};
/// Over the background, away from the window's path.
constexpr Point kPointer{800, 160};

/// A window that the compositor leaves where it is put, in one colour.
class CPlainWindow {
public:
    explicit CPlainWindow(const Area& area);
    ~CPlainWindow();
    void Move(int x, int y);

private:
    struct X11;
    std::unique_ptr<X11> m_x11;
};

/// The canvas with its corners, and the window at its first place.
class CWaylandScene {
public:
    CWaylandScene();
    const Area& Screen() const { return m_screen; }
    /// The corners' patches, top left, top right, bottom left, bottom right.
    std::array<Area, 4> Corners() const;
    /// Takes the window to its last place in small steps, over about a second and a half.
    void MoveWindow();

private:
    CCanvas m_canvas;
    Area m_screen = m_canvas.Screen();
    CPlainWindow m_window{kWindowFrom};
};

/// Empty when the picture shows the scene with the window at that place, else what is wrong.
std::string Mismatch(const Picture& picture, const CWaylandScene& scene, const Area& window);

/// Reads the last picture of the recording: through ffmpeg, our own decoder for our codec, and Ruffle for
/// the movies, which plays them on an X server of its own beside the Wayland desktop.
Picture LastPicture(int formatIndex, const CRecorderDriver& orvex, const Area& screen);
