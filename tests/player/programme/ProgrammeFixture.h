/*
 * Joins the real programme control to a fake library and a fake clock, and is itself the window
 * that the control talks to. The view's methods only record what they are told, apart from
 * stopping the control and handing out a password, so tests drive the control and then compare the
 * records. Posted work runs only while a test turns the event loop through RunUntil.
 */
#pragma once

#include <gmock/gmock.h>

#include <QCoreApplication>

#include "player/programme/ProgrammeControl.h"
#include "player/programme/ProgrammeView.h"
#include "tests/player/programme/FakeQuelm.h"
#include "tests/support/FakeClock.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"

/// The programme control between a fake Quelm and a window that writes down what it is told.
struct ProgrammeFixture : testing::Test, CProgrammeView {
    using Texts = std::vector<std::string>;

    // These values come back in the library calls: 20 in Init and 9002 as the local port in Login.
    ProgrammeFixture() { control.SetSettings({.MaxCon = 20, .Port = 9002}); }

    [[nodiscard]] static bool RunUntil(const std::function<bool()>& condition) {
        return WaitUntil([&] {
            QCoreApplication::processEvents();
            return condition();
        });
    }

    // Looks at the latest status alone, so one that is replaced within the same turn of the event
    // loop is missed.
    [[nodiscard]] bool RunUntilStatus(std::string_view status) const {
        return RunUntil([&] { return !statuses.empty() && statuses.back() == status; });
    }

    void OnStop() override { control.Stop(); }
    void SetStatusText(const QString& status) override { statuses.push_back(status.toStdString()); }
    void ShowMessage(const QString& text) override { messages.push_back(text.toStdString()); }
    // Taking the password leaves none behind, so a second prompt counts as cancelled unless the
    // test sets another.
    std::optional<QString> AskPassword() override { return std::exchange(password, std::nullopt); }
    VideoInfo& Info() override { return info; }
    void SetCurrent(const QString& address) override { current = address.toStdString(); }
    void OnLoggingIn(const ProgrammeAddress& address) override {
        history.push_back(address.text.toStdString());
    }
    void OnLoggedIn() override {}
    void ShowLive(std::uint16_t port) override { shown.push_back("live " + std::to_string(port)); }
    void ShowFile(std::uint16_t port, const std::string& key) override {
        shown.push_back("file " + std::to_string(port));
        keys.push_back(key);
    }
    void OnPlaying() override { ++timesPlaying; }
    void ShowPlayTime(int seconds) override { playTime = seconds; }
    void ShowDownloadMap() override { shown.emplace_back("map"); }
    void ShowFilePosition(int position) override { filePosition = position; }

    Texts statuses, messages, history, shown;
    /// Of the files that the page was given.
    Texts keys;
    std::string current;
    VideoInfo info;
    /// What the user types at the next prompt.
    std::optional<QString> password;
    int timesPlaying = 0;
    int playTime = -1;
    int filePosition = -1;

    // QCoreApplication keeps a reference to this count, so it has to be declared before the
    // application and outlive it.
    int argumentCount = 0;
    QCoreApplication app{argumentCount, nullptr};
    CTempDir exeDir;
    CFakeClock clock;
    FakeQuelm quelm;
    // Declared last, so that everything it is given exists before it and is destroyed after it.
    CProgrammeControl control{*this, FakeQuelm::Exports(), clock, (exeDir / "").c_str()};
};
