#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/Desktop.h"

/// Starts the built Talvin on the test desktop and uses it as a person would.
class CTalvinDriver {
public:
    enum class Button { Open, Settings, Stop, Play, Full, Mute, Menu, Close, Maximize };

    static std::filesystem::path BuiltFolder() { return BIN_DIR "/Talvin"; }
    /// The profile that Talvin reads on the test desktop.
    static std::filesystem::path ProfilePath();

    /// Returns when the window is on the screen.
    explicit CTalvinDriver(const Command& arguments = {},
                           const std::filesystem::path& folder = BuiltFolder());

    CProcess& Process() { return m_process; }
    WindowId Window() const { return m_window; }

    void Press(Button button) const;
    /// Puts the mouse on the button, for a click that is to come at a moment of the caller's choosing.
    void Hover(Button button) const;
    // `share` runs from 0 at a bar's left end to 1 at its right. No click may land on the thumb.
    void ClickSeekBar(double share) const;
    void ClickVolumeBar(double share) const;
    /// The slider of the bar that the local page puts under FLV and MP4 files.
    void ClickPageBar(double share) const;
    /// Opens the menu and presses these keys in it.
    void ChooseFromMenu(const std::vector<std::string>& keys) const;
    /// Through the open dialog.
    [[nodiscard]] bool OpenFile(const std::filesystem::path& file) const;

    /// The part of the window left of the online page's strip.
    Picture View() const;
    /// Whether a tenth of the view or more has about this colour.
    bool Shows(std::uint32_t colour) const;
    [[nodiscard]] bool WaitFor(std::uint32_t colour) const;
    /// Whether the play button shows the sign of a pause, as it does while something plays.
    bool ShowsPlaying() const;
    /// Whether the button of the page's own bar under FLV and MP4 files shows the sign of a pause; the bar
    /// lies higher while the window shows its seek bar.
    bool PageShowsPlaying(bool aboveSeekBar = false) const;
    /// The box of the status text in the title bar.
    Picture StatusBox() const;
    /// Waits until the local page shows its start view and the online page has its strip.
    [[nodiscard]] bool WaitForStartView() const;
    /// The titles of Talvin's top-level windows on the screen: its main window's alone, unless a menu, a
    /// dialog or a message box is open.
    std::vector<std::string> WindowTitles() const;

private:
    std::pair<int, int> Place(Button button) const;

    CProcess m_process;
    WindowId m_window;
};
