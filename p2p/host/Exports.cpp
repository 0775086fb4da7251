#include <chrono>
#include <thread>

#include "p2p/Quelm.h"
#include "p2p/host/HostedSession.h"

struct QLMSession : CHostedSession {};

namespace {

// Lets the logout leave the machine before its socket closes.
constexpr std::chrono::milliseconds kLogoutTime(100);

}  // namespace

SessionHandle QLMLogin(const char* host, int port, int channel, int localTcpPort, const char* account,
                       int sourceMode) {
    auto hosted = std::make_unique<QLMSession>();
    const LoginSettings settings{.host = host ? host : "",
                                 .port = static_cast<std::uint16_t>(port),
                                 .channel = static_cast<std::uint32_t>(channel),
                                 .localTcpPort = static_cast<std::uint16_t>(localTcpPort),
                                 .account = account ? account : "",
                                 .source = sourceMode != 0};
    return hosted->Session().Login(settings) ? hosted.release() : nullptr;
}

void QLMInit(SessionHandle h, int frameHeaderLen, FrameClassifier classify, int limits) {
    h->Session().Init(frameHeaderLen, classify, limits);
}

void QLMState(SessionHandle h, SessionStatusCallback callback, void* user) {
    h->Session().SetStatusCallback(callback, user);
}

const char* QLMGetStatues(SessionHandle h) {
    return h->Session().GetStatus();
}

int QLMStart(SessionHandle h, intptr_t arg) {
    return h->Session().Start(arg);
}

int QLMendData(SessionHandle h, const void* data, int len, int kind) {
    return h->Session().SendData(data, len, kind);
}

int QLMReadData(SessionHandle h, void* buf, int len) {
    return h->Session().ReadData(buf, len);
}

int QLMSeekFile(SessionHandle h, int pos, int whence) {
    return h->Session().SeekFile(pos, whence);
}

void QLMFormat(SessionHandle h, const void* data, int len) {
    h->Session().SetFormat(data, len);
}

int QLMGetConnectCount(SessionHandle h) {
    return h->Session().GetConnectCount();
}

int QLMGetConnectInfo(SessionHandle h, char* buf, int len, int page) {
    return h->Session().GetConnectInfo(buf, len, page);
}

int QLMShowFile(SessionHandle h, QWidget* parent, const QLMRect* rect, QPainter* dc) {
    return h->ShowFile(parent, rect, dc);
}

void QLMStop(SessionHandle h) {
    const std::unique_ptr<QLMSession> hosted(h);
    if (hosted && hosted->Session().Logout()) std::this_thread::sleep_for(kLogoutTime);
}
