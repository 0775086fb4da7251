/*
 * Opens a programme address by logging in to a P2P session, or asks a server for an on-demand
 * file, whose reply is opened as an address in turn. Session status texts drive the rest: a
 * successful login starts the pump, and "Start File" replaces the live road with one for files.
 * Two timers work the current road, one for moving data and one for the play status. Stops that
 * arise inside a session callback are put off to a third timer, which may then log in again.
 */
#include "player/programme/ProgrammeControl.h"

#include <QScopedValueRollback>

#include "player/programme/LiveRoad.h"
#include "player/programme/ProgrammeView.h"
#include "player/programme/WebRoad.h"
#include "player/programme/WmvRoad.h"

namespace {

// CLiveRoad reports its speed on every tenth of these ticks, so about once in 5 seconds.
constexpr std::chrono::milliseconds kStatusPeriod{500};
constexpr std::chrono::milliseconds kPumpPeriod{100};

// A viewer who offers this many connections logs in as a relay, with the account "*".
constexpr int kRelayConnections = 100;
constexpr int kSmallestFile = 100;
// A reply may name another file instead of the one asked for. A server that does so without end
// would keep the player asking, so a request follows this many such replies at most.
constexpr int kMostFileHops = 4;

}  // namespace

CProgrammeControl::CProgrammeControl(CProgrammeView& view, std::optional<StreamingLibrary> library,
                                     const CClock& clock, const QString& exeDir)
    : m_view(view), m_library(library), m_clock(clock), m_vodServer(exeDir) {
    m_stopTimer.setSingleShot(true);
    connect(&m_stopTimer, &QTimer::timeout, this, &CProgrammeControl::OnPostedStop);
    connect(&m_pumpTimer, &QTimer::timeout, this, &CProgrammeControl::Pump);
    connect(&m_statusTimer, &QTimer::timeout, this, [this] { m_road->UpdatePlayStatus(); });

    connect(&m_vodRequest, &CVodRequest::StatusChanged, this,
            [this](const QString& status) { m_view.SetStatusText(status); });
    // The file becomes the current one when its request has been sent, not when RequestFile is
    // called.
    connect(&m_vodRequest, &CVodRequest::Sent, this, [this] { m_view.SetCurrent(m_vodFile.text); });
    connect(&m_vodRequest, &CVodRequest::Answered, this, &CProgrammeControl::OnFileAddress);
    // Queued, because a socket may be gone by the time that the user closes the message.
    connect(&m_vodRequest, &CVodRequest::UnitTooLong, this, &CProgrammeControl::OnUnitTooLong,
            Qt::QueuedConnection);
}

bool CProgrammeControl::CheckLibrary() {
    if (!m_library) m_view.ShowMessage("加载Quelm.dll失败！");
    return m_library.has_value();
}

void CProgrammeControl::ApplyPeerLimit() {
    if (m_session) m_session->SetPeerLimit(m_settings.MaxCon);
}

void CProgrammeControl::OpenProgramAddress(const QString& text) {
    if (text.startsWith('\n')) {
        if (m_session) m_session->SendChat(text);
        return;
    }
    if (!CheckLibrary()) return;
    // Comes before the parsing, so an address with a mistake also ends what is running.
    m_view.OnStop();
    const std::optional<ProgrammeAddress> address = ParseProgrammeAddress(text);
    if (!address) return m_view.SetStatusText("地址有误");
    address->fileName.isEmpty() ? Login(*address) : RequestFile(*address);
}

void CProgrammeControl::Stop() {
    // The timers go first because their handlers use m_road without a null check. The road holds a
    // reference to the session, so it is destroyed before it.
    for (QTimer* timer : {&m_statusTimer, &m_pumpTimer, &m_stopTimer}) timer->stop();
    m_vodRequest.Cancel();
    m_road.reset();
    m_session.reset();
    if (std::exchange(m_bLoggedIn, false)) m_view.SetStatusText("停止");
}

void CProgrammeControl::Login(const ProgrammeAddress& address) {
    m_address = address;
    m_view.SetCurrent(address.text);
    m_view.OnLoggingIn(address);
    m_view.SetStatusText("连接...");

    const QString account = m_settings.MaxCon >= kRelayConnections ? "*" : address.password;
    if (m_library) m_session = CProgrammeSession::Login(*m_library, address, m_settings.Port, account);
    if (!m_session) {
        m_view.OnStop();
        return m_view.ShowMessage("登陆失败！");
    }
    ApplyPeerLimit();
    // Taken before the watch begins, so that a callback repeating this same text is ignored.
    m_strSessionState = m_session->Status();
    m_session->WatchStatus([this](const QString& text) { OnSessionStatus(text); });
    m_session->UseTemporaryFolder();
    // Assigning a fresh value also clears the details of the programme before.
    m_view.Info() = {.address = address.text};
    // Each login begins with a live road; StartVodPlayback replaces it if the session turns out to
    // deliver a file.
    m_road = std::make_unique<CLiveRoad>(*m_session, m_view, m_clock);
    m_statusTimer.start(kStatusPeriod);
}

void CProgrammeControl::RequestFile(const ProgrammeAddress& address) {
    // The user's request counts as 0 and replies naming further files as 1 to 4; the fifth such
    // reply is refused.
    m_nFileHops = m_bFollowingReply ? m_nFileHops + 1 : 0;
    if (m_nFileHops > kMostFileHops) return m_view.SetStatusText("文件转向过多");
    m_vodFile = address;
    m_strVodProgramme.clear();
    m_view.Info().address = address.text;
    m_vodRequest.Start(address.host, address.port, address.fileName);
}

void CProgrammeControl::OnFileAddress(const QString& text) {
    // Copied because opening the reply may overwrite m_vodFile. The copy puts the requested
    // address back into the info after Login has filled in the programme's.
    const QString requested = m_vodFile.text;
    // Kept without the password, to be comparable with m_address.text. RequestFile clears it again
    // if the reply names another file.
    m_strVodProgramme = WithoutPassword(text);
    {
        const QScopedValueRollback following(m_bFollowingReply, true);
        OpenProgramAddress(text);
    }
    m_view.Info().address = requested;
}

void CProgrammeControl::OnUnitTooLong() {
    // One message at a time, however much garbage comes.
    if (m_bReportingOverrun) return;
    const QScopedValueRollback reporting(m_bReportingOverrun, true);
    m_view.ShowMessage("意外网络数据包，程序无法继续运行！");
}

void CProgrammeControl::OnSessionStatus(const QString& text) {
    if (!m_session || text == m_strSessionState) return;
    // What is stored is the handler's answer, not the text received. So after a "Start File"
    // without an identity, which stores "P2P连接...", the next "Start File" is not taken for a
    // repeat and asks for the identity again.
    m_strSessionState = m_bLoggedIn ? OnProgrammeStatus(text) : OnLoginStatus(text);
    m_view.SetStatusText(m_strSessionState);
}

QString CProgrammeControl::OnLoginStatus(const QString& text) {
    if (text.contains("登陆成功")) {
        m_bLoggedIn = true;
        m_session->Start();
        m_pumpTimer.start(kPumpPeriod);
        m_view.OnLoggedIn();
        return text;
    }
    if (text == "ErrorPwd") {
        PostStop(&CProgrammeControl::AskPasswordAndLogIn);
        return "密码有误";
    }
    // Any text other than success or a wrong password ends the attempt.
    PostStop();
    return text;
}

QString CProgrammeControl::OnProgrammeStatus(const QString& text) {
    if (text == "Start File") return OnStartFile();
    if (text == "End File") return "等待继续";
    if (text == "不在线") {
        PostStop(&CProgrammeControl::LogInAgain);
        return "掉线";
    }
    return text;
}

QString CProgrammeControl::OnStartFile() {
    const QString identity = m_session->FileIdentity();
    if (identity.isEmpty()) return "P2P连接...";
    m_view.Info().bitRate = identity;
    const int size = m_session->FileSize();
    size >= kSmallestFile ? StartVodPlayback(size) : PostStop();
    return "开始接收文件...";
}

void CProgrammeControl::StartVodPlayback(int fileSize) {
    // Without this the assignment below would build the new road while the old one still exists.
    m_road.reset();
    m_view.ShowDownloadMap();
    // The WMV road needs both: this session is the programme named for the last file request, and
    // that file ends in .wmv in any case of letters.
    if (m_address.text == m_strVodProgramme && m_vodFile.fileName.endsWith(".wmv", Qt::CaseInsensitive)) {
        m_road = std::make_unique<CWmvRoad>(*m_session, m_view, m_clock, fileSize);
    } else {
        m_road = std::make_unique<CWebRoad>(*m_session, m_view, m_vodServer, fileSize);
    }
}

void CProgrammeControl::PostStop(FollowUp followUp) {
    // The pump would find the session unreadable, and its stop would call this one off.
    m_pumpTimer.stop();
    m_afterStop = followUp;
    // Zero delay fires from the event loop, after the session's callback has returned.
    m_stopTimer.start(0);
}

void CProgrammeControl::OnPostedStop() {
    m_view.OnStop();
    // The follow-up is not cleared, since each PostStop sets it anew, to null by default.
    if (m_afterStop) (this->*m_afterStop)();
}

void CProgrammeControl::AskPasswordAndLogIn() {
    // Copied so that the address asked about stays the same whatever happens while the user types.
    const QString address = m_address.text;
    if (const std::optional<QString> password = m_view.AskPassword())
        OpenProgramAddress(address + '#' + *password);
}

void CProgrammeControl::LogInAgain() {
    m_strSessionState = "重连";
    // The stored text lacks the password, so it is added again; an empty one leaves a bare '#',
    // which parses back to empty.
    OpenProgramAddress(m_address.text + '#' + m_address.password);
}

void CProgrammeControl::Pump() {
    if (m_road->Pump()) return;
    m_view.OnStop();
    // Set last, because Stop writes its own "停止" for a logged-in programme and would replace the
    // reason.
    m_view.SetStatusText("不能读取");
}
