#pragma once

#include <optional>
#include <string>

#include "player/programme/VideoInfo.h"

struct ProgrammeAddress;

/// All that a programme needs of the window that shows it.
class CProgrammeView {
public:
    static constexpr int kEndOfFile = 65535;

    virtual ~CProgrammeView() = default;

    /// The stop command: ends whatever plays, and with it the programme.
    virtual void OnStop() = 0;
    virtual void SetStatusText(const QString& status) = 0;
    virtual void ShowMessage(const QString& text) = 0;
    /// Nothing when the user declines.
    virtual std::optional<QString> AskPassword() = 0;
    virtual VideoInfo& Info() = 0;

    /// The address of what is open from now on.
    virtual void SetCurrent(const QString& address) = 0;
    virtual void OnLoggingIn(const ProgrammeAddress& address) = 0;
    virtual void OnLoggedIn() = 0;

    /// The page is to play from the relay, or from the web server, on that local port. The web
    /// server gives the file only to a request with its key.
    virtual void ShowLive(std::uint16_t port) = 0;
    virtual void ShowFile(std::uint16_t port, const std::string& key) = 0;
    virtual void OnPlaying() = 0;
    virtual void ShowPlayTime(int seconds) = 0;

    virtual void ShowDownloadMap() = 0;
    /// The share of an on-demand file that has been played, from 0 to kEndOfFile.
    virtual void ShowFilePosition(int position) = 0;
};
