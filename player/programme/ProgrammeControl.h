#pragma once

#include <QTimer>

#include "player/ondemand/VodRequest.h"
#include "player/ondemand/VodServer.h"
#include "player/programme/ProgrammeAddress.h"
#include "player/programme/ProgrammeSession.h"
#include "player/programme/Road.h"

class CClock;
class CProgrammeView;

/// Opens P2P programmes, follows their session's status texts and keeps their data moving.
/// Everything runs on the UI thread.
class CProgrammeControl : public QObject {
public:
    struct Settings {
        int MaxCon = 0;
        int Port = 0;
    };

    /// Without a library no programme opens. `exeDir` ends in a slash.
    CProgrammeControl(CProgrammeView& view, std::optional<StreamingLibrary> library, const CClock& clock,
                      const QString& exeDir);

    /// Says so to the user when Quelm is missing.
    bool CheckLibrary();
    /// For the logins from now on.
    void SetSettings(const Settings& settings) { m_settings = settings; }
    /// For the running session too.
    void ApplyPeerLimit();

    /// A text that begins with a line feed is a chat line instead.
    void OpenProgramAddress(const QString& text);
    /// The programme's share of the stop command.
    void Stop();

    /// Null when none runs.
    CProgrammeSession* Session() { return m_session.get(); }

private:
    using FollowUp = void (CProgrammeControl::*)();

    void Login(const ProgrammeAddress& address);
    void RequestFile(const ProgrammeAddress& address);
    void OnFileAddress(const QString& text);
    void OnUnitTooLong();

    // Inside Quelm's callback. The middle three return the session's new state.
    void OnSessionStatus(const QString& text);
    QString OnLoginStatus(const QString& text);
    QString OnProgrammeStatus(const QString& text);
    QString OnStartFile();
    void StartVodPlayback(int fileSize);

    /// A session cannot end inside its own callback. Any stop in between calls this one off.
    void PostStop(FollowUp followUp = nullptr);
    void OnPostedStop();
    void AskPasswordAndLogIn();
    void LogInAgain();
    void Pump();

    CProgrammeView& m_view;
    const std::optional<StreamingLibrary> m_library;
    const CClock& m_clock;
    Settings m_settings;

    /// Of the last login, with its password.
    ProgrammeAddress m_address;
    QString m_strSessionState;
    bool m_bLoggedIn = false;
    /// The last on-demand request, and the programme that the server named for it.
    ProgrammeAddress m_vodFile;
    QString m_strVodProgramme;
    /// Replies that named another file since the user's request.
    int m_nFileHops = 0;
    bool m_bFollowingReply = false;

    CVodRequest m_vodRequest;
    CVodServer m_vodServer;
    std::unique_ptr<CProgrammeSession> m_session;
    std::unique_ptr<CRoad> m_road;  ///< uses the two above
    QTimer m_statusTimer;
    QTimer m_pumpTimer;
    QTimer m_stopTimer;
    FollowUp m_afterStop = nullptr;
    bool m_bReportingOverrun = false;
};
