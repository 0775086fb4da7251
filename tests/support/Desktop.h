#pragma once

// A user's hands, eyes and ears on the test desktop. Positions are screen pixels.

#include <optional>
#include <string>

#include "tests/support/Media.h"
#include "tests/support/Picture.h"
#include "tests/support/Process.h"

/// What the test desktop's microphone hears.
constexpr double kMicrophoneHertz = 440;

using WindowId = unsigned long;

/// Whether this is the Wayland test desktop, where the compositor owns the screen and the pointer and
/// Xwayland has neither.
bool OnWayland();

/// A visible window whose title matches the regular expression, of that process when one is named.
std::optional<WindowId> FindWindow(const std::string& title, std::optional<pid_t> process = {});
std::optional<WindowId> WaitForWindow(const std::string& title, std::optional<pid_t> process = {});
[[nodiscard]] bool WaitForNoWindow(const std::string& title, std::optional<pid_t> process = {});
/// The window without the window manager's frame.
Area WindowArea(WindowId window);
/// Raises the window and waits until it has the keyboard.
void Activate(WindowId window);

/// Keys by their X names: "F8", "Return", "alt+y".
void PressKey(const std::string& keys);
void TypeText(const std::string& text);
/// Types the path into the file dialog of that title and presses Return; true once the dialog has gone.
[[nodiscard]] bool EnterInFileDialog(const std::string& title, const std::string& path);
void MoveMouse(int x, int y);
void Click(int x, int y, int button = 1);
/// Where the mouse is, at once.
void ClickHere(int button = 1);
void Drag(int fromX, int fromY, int toX, int toY);

/// The whole screen, without the cursor.
Picture Screenshot();
/// For a person to look at: saves the screen as NAME.png in the folder that KEEP_SCREENSHOTS names, if set.
void KeepScreenshot(const std::string& name);
/// What programs play during the coming time.
Sound ListenToSpeakers(std::chrono::milliseconds time);
/// The same, for a check that something is not heard: a capture that comes back short fails the test.
Sound ListenThroughout(std::chrono::milliseconds time);
