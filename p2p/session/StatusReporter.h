#pragma once

#include <string>

#include "p2p/Quelm.h"

// Hosts compare these literally.
constexpr char kStatusLoggingIn[] = "登陆...";
constexpr char kStatusLoggedIn[] = "登陆成功";
constexpr char kStatusLoggedInStarred[] = "登陆成功*";
constexpr char kStatusBadLoginReply[] = "登陆出错!";
constexpr char kStatusNewVersion[] = "有新版本!";
constexpr char kStatusServerFull[] = "达最大在线";
constexpr char kStatusNoProgramme[] = "当前无节目";
constexpr char kStatusAlreadyLoggedIn[] = "已经登陆";
constexpr char kStatusLoggedInElsewhere[] = "异地登陆";
constexpr char kStatusWrongPassword[] = "ErrorPwd";
constexpr char kStatusExpired[] = "有效期过了:";
constexpr char kStatusLoginFailed[] = "登陆失败";
constexpr char kStatusLoginTimeout[] = "登陆超时!";
constexpr char kStatusOffline[] = "不在线";
constexpr char kStatusStartFile[] = "Start File";
constexpr char kStatusEndFile[] = "End File";

/// Speaks to the host. The host may answer by calling into the session, so whoever reports must have
/// left the session in order.
class CStatusReporter {
public:
    void SetCallback(SessionStatusCallback callback, void* user);

    /// `status` is one of the above; `detail`, which follows it, came from the server.
    void SetStatus(std::string_view status, std::string_view detail = {});
    const char* GetStatus() const { return m_strStatus.c_str(); }

    /// A line that does not change the status.
    void PassLine(const std::string& line) const { Call(line.c_str()); }
    void ReportNewData() const { Call(nullptr); }

private:
    void Call(const char* text) const;

    std::string m_strStatus;
    SessionStatusCallback m_pfnStatus = nullptr;
    void* m_pStatusUser = nullptr;
};
