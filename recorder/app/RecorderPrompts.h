#pragma once

// What the main dialog tells and asks the user.

#include <optional>

#include "recorder/engine/RecordingSession.h"

class QMessageBox;
class QString;
class QWidget;

/// Without a display there is no box to show it in, so it also goes to the terminal.
/// Our windows are X11 clients, also under Wayland, where Xwayland shows them.
constexpr char kNeedsDesktopText[] = "墨鹭影记需要 X11 桌面，或带 Xwayland 的 Wayland 桌面，才能录制屏幕。";

/// A box under the program's name, with an OK button.
void Tell(QWidget* owner, const QString& text);

/// Which of the hot keys another program holds. Shows the box and returns at once.
void TellHotKeysTaken(QWidget* owner, const std::vector<int>& functionKeys);

/// That the desktop's keyboard settings must bind the hot keys to this program, by its path. Shows the box
/// and returns at once.
void TellToBindHotKeys(QWidget* owner, const QString& program);

[[nodiscard]] bool ConfirmStart(QWidget* owner, const RecordingRequest& request, CScreen& screen);
/// `loss` tells why the grabber failed, where the screen knows.
void ShowStartFailure(QWidget* owner, StartResult result, const RecordingPlan& plan,
                      ScreenLoss loss = ScreenLoss::NoLoss);
void ShowFileFailure(QWidget* owner, const std::filesystem::path& path);
/// Why writing failed before a picture was in the file, which is gone.
void TellNothingRecorded(QWidget* owner, WriteFailure failure);
/// Why the screen could not be had, or was lost before a picture was in the file.
void TellScreenLoss(QWidget* owner, ScreenLoss loss);

/// Shows the box and returns at once. The box reports Yes or No by finished() and deletes itself. A file
/// that the player cannot play is not offered: the box says why, and has only OK. Null when
/// the file holds no picture, and is gone.
QMessageBox* OfferToPlay(QWidget* owner, const std::filesystem::path& path, const RecordingSummary& summary,
                         bool playable);
/// After a recording that writing ended: what went wrong, and the part that was saved. Like OfferToPlay,
/// or null when no picture was saved and there is only the failure to tell.
QMessageBox* OfferToPlayWhatWasKept(QWidget* owner, const std::filesystem::path& path,
                                    const RecordingSummary& summary, WriteFailure failure, bool playable);
/// The same after the desktop stopped sharing its screen in the middle of a recording.
QMessageBox* OfferToPlayBeforeScreenLoss(QWidget* owner, const std::filesystem::path& path,
                                         const RecordingSummary& summary, bool playable);

std::optional<std::filesystem::path> AskOutputFile(QWidget* owner, const std::filesystem::path& current);
std::optional<std::filesystem::path> AskFileToPlay(QWidget* owner, const std::filesystem::path& current);
