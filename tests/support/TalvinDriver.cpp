/*
 * Works Talvin from outside, as its own process, through xdotool, xprop and screenshots. The
 * constructor starts the program and waits for its window, whose id the other methods then use.
 * Clicks and crops are fixed pixel offsets from the window's area, which is asked for anew in each
 * call, so the window may move between calls. What is shown is judged by counting pixels of about
 * a known colour.
 */
#include "tests/support/TalvinDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

// Taken off the window's width wherever only the local page beside the strip is meant.
constexpr int kStripWidth = 260;
constexpr std::uint32_t kPageGround = 0x141414;
constexpr std::uint32_t kStripGround = 0x1D201E;

Command Launch(const std::filesystem::path& folder, Command arguments) {
    arguments.insert(arguments.begin(), folder / "Talvin");
    return arguments;
}

// With --all a window must match both the process and the title; by default xdotool takes either.
// Its output has one id to a line, and stoul stops at the first line's end. After a timeout the
// test is marked as failed but goes on, with 0 as the window.
WindowId WindowOf(const CProcess& process) {
    Outcome found;
    const auto search = [&] {
        found = Execute({"xdotool", "search", "--all", "--onlyvisible", "--pid", std::to_string(process.Id()),
                         "--name", "^P2P播放器$"});
        return !found.out.empty();
    };
    if (WaitUntil(search)) return std::stoul(found.out);
    ADD_FAILURE() << "Talvin showed no window";
    return 0;
}

// The button panel is 512 pixels wide and centred: in a window 1024 wide at x = 100 it begins at
// 356.
int PanelLeft(const Area& window) {
    return window.x + (window.width - 512) / 2;
}

// The fraction is cut off: half way from 364 to 421 is 392.
int Along(int left, int right, double share) {
    return left + static_cast<int>((right - left) * share);
}

}  // namespace

std::filesystem::path CTalvinDriver::ProfilePath() {
    return std::filesystem::path(std::getenv("HOME")) / ".config/Talvin.ini";
}

// m_process must stay declared before m_window, as members are initialised in that order and the
// search needs the id of a started process.
CTalvinDriver::CTalvinDriver(const Command& arguments, const std::filesystem::path& folder)
    : m_process(Launch(folder, arguments)), m_window(WindowOf(m_process)) {}

std::pair<int, int> CTalvinDriver::Place(Button button) const {
    const Area window = WindowArea(m_window);
    const int panel = PanelLeft(window);
    const int right = window.x + window.width;
    // Indexed by the button's value, so the order must be that of the enum: Play is 3 and gets
    // panel + 263, Close is 7 and gets right - 19.
    const int xs[] = {panel + 133, panel + 185,   panel + 219, panel + 263, panel + 307,
                      panel + 348, window.x + 50, right - 19,  right - 40};
    // Close and the buttons after it in the enum sit in the title bar, the ones before it in the
    // bar at the bottom.
    return {xs[static_cast<int>(button)], window.y + (button >= Button::Close ? 13 : window.height - 36)};
}

bool CTalvinDriver::ShowsPlaying() const {
    // The middle lies between the two bars of the pause sign, and inside the triangle of the play sign.
    const auto [x, y] = Place(Button::Play);
    constexpr std::uint32_t kSign = 0xFFFFFF;
    // One near-white pixel among the nine is enough to mean that the play sign is shown.
    return Screenshot().Crop({x - 1, y - 1, 3, 3}).Count(kSign, 40) == 0;
}

bool CTalvinDriver::PageShowsPlaying(bool aboveSeekBar) const {
    // As on the window's button, the point lies between the two bars, and inside the triangle.
    const Area window = WindowArea(m_window);
    const int y = window.y + window.height - (aboveSeekBar ? 88 : 77);
    constexpr std::uint32_t kSign = 0xE4E9E5;
    return Screenshot().Crop({window.x + 23, y, 3, 3}).Count(kSign, 40) == 0;
}

Picture CTalvinDriver::StatusBox() const {
    const Area window = WindowArea(m_window);
    // Lies within the box that StatusText.cpp describes, 4 pixels in from its left and 2 from its
    // top, so that the rounded edge stays out.
    return Screenshot().Crop({window.x + window.width - 232, window.y + 6, 150, 14});
}

void CTalvinDriver::Press(Button button) const {
    const auto [x, y] = Place(button);
    Click(x, y);
}

void CTalvinDriver::Hover(Button button) const {
    const auto [x, y] = Place(button);
    MoveMouse(x, y);
}

void CTalvinDriver::ClickSeekBar(double share) const {
    const Area window = WindowArea(m_window);
    Click(Along(window.x + 8, window.x + window.width - 17, share), window.y + window.height - 65);
}

void CTalvinDriver::ClickVolumeBar(double share) const {
    const Area window = WindowArea(m_window);
    // The offsets count from the panel, not the window. The bar is only 57 pixels long, so shares
    // less than about 0.02 apart may hit the same pixel.
    Click(PanelLeft(window) + Along(364, 421, share), window.y + window.height - 37);
}

void CTalvinDriver::ClickPageBar(double share) const {
    const Area window = WindowArea(m_window);
    Click(Along(window.x + 50, window.x + window.width - kStripWidth - 120, share),
          window.y + window.height - 76);
}

void CTalvinDriver::ChooseFromMenu(const std::vector<std::string>& keys) const {
    const auto menuIsOpen = [this] {
        const Outcome windows =
            Execute({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(m_process.Id())});
        // Each visible window takes a line, so a second one counts as the open menu. The keys wait
        // for it, as they would otherwise come before there is a menu to take them.
        return std::ranges::count(windows.out, '\n') > 1;
    };
    Press(Button::Menu);
    EXPECT_TRUE(WaitUntil(menuIsOpen));
    for (const std::string& key : keys) PressKey(key);
}

bool CTalvinDriver::OpenFile(const std::filesystem::path& file) const {
    Press(Button::Open);
    return EnterInFileDialog("^打开$", file);
}

Picture CTalvinDriver::View() const {
    const Area window = WindowArea(m_window);
    // Leaves out the frame, the title bar, the strip and the bars below: a window of 1024 x 600
    // gives a view of 754 x 501.
    return Screenshot().Crop(
        {window.x + 4, window.y + 28, window.width - kStripWidth - 10, window.height - 99});
}

bool CTalvinDriver::Shows(std::uint32_t colour) const {
    const Picture view = View();
    // Multiplied out to stay in whole numbers: a view of 754 x 501 needs at least 37,776 such
    // pixels.
    return view.Count(colour, 24) * 10 >= view.width * view.height;
}

bool CTalvinDriver::WaitFor(std::uint32_t colour) const {
    return WaitUntil([&] { return Shows(colour); });
}

bool CTalvinDriver::WaitForStartView() const {
    return WaitUntil([this] {
        const Area window = WindowArea(m_window);
        // Both pages are judged from one screenshot, so they were ready at the same moment. The
        // second crop is the area of View(), counted from the window's corner instead of the
        // screen's.
        const Picture shot = Screenshot().Crop(window);
        const Picture view = shot.Crop({4, 28, window.width - kStripWidth - 10, window.height - 99});
        constexpr std::uint32_t kLogoGreen = 0x32A052;
        return view.At(1, 1) == kPageGround && view.Count(kLogoGreen, 24) > 1000 &&
               shot.Count(kStripGround) > 10'000;
    });
}

std::vector<std::string> CTalvinDriver::WindowTitles() const {
    std::vector<std::string> titles;
    const Outcome windows =
        Execute({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(m_process.Id())});
    std::istringstream ids(windows.out);
    for (std::string id; std::getline(ids, id);) {
        // Only what the window manager looks after: the video's surface is a window too.
        if (Execute({"xprop", "-id", id, "WM_STATE"}).out.find("not found") != std::string::npos) continue;
        std::string title = Execute({"xdotool", "getwindowname", id}).out;
        if (title.ends_with('\n')) title.pop_back();
        titles.push_back(title);
    }
    return titles;
}
