#include "tests/support/recording/RecorderDriver.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

/// The compositor does not always give a box the keyboard when a program asks it to, so the box is clicked
/// on, in its margin, as a user would; and the key is pressed again until the box has gone.
bool AnswerBoxOnWayland(const std::string& title, const std::string& key) {
    constexpr int kAttempts = 10;
    constexpr int kMargin = 4;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        const std::optional<WindowId> box = WaitForWindow(title);
        if (!box) return false;
        const Area area = WindowArea(*box);
        Click(area.x + kMargin, area.y + kMargin);
        PressKey(key);
        if (WaitUntil([&] { return !FindWindow(title); }, std::chrono::seconds(2))) return true;
    }
    return false;
}

}  // namespace

CRecorderDriver::CRecorderDriver(int formatIndex) {
    // The program finds its folder through links, so it alone has to be a real copy.
    fs::copy_file(BIN_DIR "/Orvex", Program());
    for (const fs::path& built : fs::directory_iterator(BIN_DIR)) {
        if (built.filename() != "Orvex" && built.filename() != "Data.ini")
            fs::create_symlink(built, m_dir / built.filename());
    }
    Profile().WriteProfileInt("screen", "Sel", formatIndex);
    Profile().WriteProfileInt("Ravlin", "tip", 1);
    // Told, so that on Wayland no box about binding the hot keys comes at the first start.
    Profile().WriteProfileInt("screen", "keys", 1);
    Profile().WriteProfileString("Ravlin", "path", (OutputFolder() / "").native());
    // Xwayland hands a key to an X client only while one of its windows has the keyboard, and the
    // compositor gives it to whom it likes. A desktop without global shortcuts binds the keys in its own
    // keyboard settings to "Orvex F10" and so on, which is what reaches Orvex wherever the focus is.
    if (OnWayland()) PressKeysBySecondStart();
}

bool CRecorderDriver::Launch(Command prefix) {
    prefix.push_back(Program());
    m_process.emplace(prefix);
    return WaitForWindow(kRecorderTitle, m_process->Id()).has_value();
}

CProcess& CRecorderDriver::Process() {
    if (!m_process) throw std::logic_error("Orvex has not been launched");
    return *m_process;
}

bool CRecorderDriver::ChooseOutput(const fs::path& file) {
    const Area dialog = WindowArea(FindWindow(kRecorderTitle, Process().Id()).value_or(0));
    Click(dialog.x + 22, dialog.y + dialog.height - 22);
    m_chosen = file;
    return EnterInFileDialog("^另存为$", file);
}

void CRecorderDriver::PressKeysBySecondStart() {
    PressKeysThrough([this](const std::string& key) {
        // It ends with 0 once the running recorder has answered and so has the key. One that finds none,
        // or none that answers, becomes the recorder itself and stays; one that fails says why.
        const Outcome told = Execute({Program(), key}, kPatience);
        if (told.exitCode == 0) return true;
        std::cerr << "Orvex " << key << " ended with " << told.exitCode << ":\n" << told.out << told.errors;
        return false;
    });
}

bool CRecorderDriver::Press(const std::string& key) {
    if (m_press) return m_press(key);
    PressKey(key);
    return true;
}

bool CRecorderDriver::Start() {
    const std::size_t before = Recordings().size();
    // The dialog leaves the screen just before the file is made.
    return Press("F8") && WaitForNoWindow(kRecorderTitle, Process().Id()) &&
           WaitUntil([&] { return m_chosen ? fs::exists(*m_chosen) : Recordings().size() > before; });
}

bool CRecorderDriver::Stop(bool play) {
    return Press("F10") && AnswerBox(kOfferTitle, play ? "Return" : "Escape");
}

std::vector<fs::path> CRecorderDriver::Recordings() const {
    std::vector<fs::path> files(fs::directory_iterator(OutputFolder()), {});
    std::ranges::sort(files);
    return files;
}

bool AnswerBox(const std::string& title, const std::string& key) {
    if (OnWayland()) return AnswerBoxOnWayland(title, key);
    const std::optional<WindowId> box = WaitForWindow(title);
    if (!box) return false;
    Activate(*box);
    PressKey(key);
    return WaitForNoWindow(title);
}
