#include "player/ondemand/VodRequest.h"

#include "shared/CodePage.h"

namespace {

constexpr std::chrono::seconds kConnectLimit{3};

}  // namespace

CVodRequest::CVodRequest() : m_sockVod(SocketTraffic::Frames) {
    connect(&m_sockVod, &CPlayerSocket::Connected, this, &CVodRequest::OnConnected);
    connect(&m_sockVod, &CPlayerSocket::ConnectFailed, this, [this] { Finish("连接失败,等待重试!"); });
    connect(&m_sockVod, &CPlayerSocket::FrameReceived, this, &CVodRequest::OnVodControlReply);
    connect(&m_sockVod, &CPlayerSocket::UnitTooLong, this, &CVodRequest::UnitTooLong);
    connect(&m_sockVod, &CPlayerSocket::Closed, this, [this] { Finish("连接断开"); });
}

void CVodRequest::Start(const QString& host, std::uint16_t port, const QString& fileName) {
    m_request = MakeVodRequestFrame(ToCodePage936(fileName.toStdString()));
    if (m_request.empty()) return Finish("地址有误");
    emit StatusChanged("连接服务器...");
    m_sockVod.ConnectWithTimeout(host, port, kConnectLimit);
}

void CVodRequest::OnConnected() {
    emit StatusChanged("查找文件");
    emit Sent();
    m_sockVod.Send(m_request);
}

void CVodRequest::OnVodControlReply(const SocketUnit& frame) {
    if (frame.marker != kFrameMarker) return;
    switch (frame.command) {
    case VodCommand::Address:
        // Before the address is opened, as it may name a file again and need this connection anew.
        Finish("登录p2p");
        emit Answered(QString::fromStdString(FromCodePage936(frame.text)));
        return;
    case VodCommand::QuotaExceeded:
        return Finish("点播超额");
    case VodCommand::NoSuchFile:
        return Finish("无此文件");
    }
}

void CVodRequest::Finish(const QString& status) {
    Cancel();
    emit StatusChanged(status);
}
