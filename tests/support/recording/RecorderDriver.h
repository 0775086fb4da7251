#pragma once

#include <functional>

#include "shared/Profile.h"
#include "tests/support/Desktop.h"
#include "tests/support/Files.h"

constexpr char kRecorderTitle[] = "^墨鹭影记5 $";
constexpr char kConfirmTitle[] = "^开始录制$";
constexpr char kOfferTitle[] = "^录屏停止$";
/// Of the boxes that have no caption of their own.
constexpr char kMessageTitle[] = "^Orvex$";

/// Works the built Orvex on the test desktop as a user would. It runs from a folder of its own, with a
/// Data.ini that asks for no confirmation and names an empty output folder.
class CRecorderDriver {
public:
    explicit CRecorderDriver(int formatIndex = 0);

    std::filesystem::path Program() const { return m_dir / "Orvex"; }
    std::filesystem::path OutputFolder() const { return m_dir / "录像 1"; }
    /// To change before Launch().
    CProfile Profile() const { return CProfile(m_dir / "Data.ini"); }

    /// Waits for the main dialog. `prefix` may be {"env", "NAME=value"}.
    [[nodiscard]] bool Launch(Command prefix = {});
    /// After a Launch().
    CProcess& Process();

    /// From now on Start(), Stop() and Press() start the program once more with the key's name, as a
    /// desktop does whose hot keys reach no X client. So they do from the start on a Wayland desktop.
    void PressKeysBySecondStart();
    /// From now on Start(), Stop() and Press() hand their keys to `press`, which says whether it could.
    void PressKeysThrough(std::function<bool(const std::string& key)> press) { m_press = std::move(press); }
    /// A key such as "F9", to the recorder; true when it was handed over.
    [[nodiscard]] bool Press(const std::string& key);

    /// Through the button in the dialog's bottom-left corner and the file dialog.
    [[nodiscard]] bool ChooseOutput(const std::filesystem::path& file);
    /// F8; waits until the dialog has gone and the recording's file is there.
    [[nodiscard]] bool Start();
    /// F10; waits for the offer to play and answers it.
    [[nodiscard]] bool Stop(bool play = false);

    /// The files in the output folder, sorted by name and so by age.
    std::vector<std::filesystem::path> Recordings() const;

private:
    CTempDir m_dir;
    std::optional<CProcess> m_process;
    std::optional<std::filesystem::path> m_chosen;
    std::function<bool(const std::string& key)> m_press;
};

/// Presses a key in the box of that title and waits until the box has gone.
[[nodiscard]] bool AnswerBox(const std::string& title, const std::string& key = "Return");
