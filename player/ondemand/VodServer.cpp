#include "player/ondemand/VodServer.h"

#include <QFile>
#include <QNetworkProxy>

#include "player/ondemand/PlayerSocket.h"

namespace {

constexpr std::uint16_t kFirstPort = 9882;
constexpr std::uint16_t kLastPort = 10'000;
constexpr int kBacklog = 5;
constexpr qint64 kPlayerFileLimit = 40'960;

}  // namespace

CVodServer::CVodServer(QString exeDir) : m_strExeDir(std::move(exeDir)) {
    m_sockListen.setProxy(QNetworkProxy::NoProxy);
    m_sockListen.setListenBacklogSize(kBacklog);
    connect(&m_sockListen, &QTcpServer::newConnection, this, &CVodServer::OnAccept);
}

void CVodServer::BeginFile(qint64 size) {
    m_nVodSize = size;
    if (m_pStreamClient && m_pStreamClient->ContentLength() == 0) m_pStreamClient->SendHttpHeader(size);
    if (!IsListening()) Listen();
}

void CVodServer::EndFile() {
    m_nVodSize = 0;
    while (!m_clients.empty()) OnSocketClosed(m_clients.back());
}

void CVodServer::Listen() {
    m_port = kFirstPort;
    while (!m_sockListen.listen(QHostAddress::LocalHost, m_port) && m_port < kLastPort) ++m_port;
}

void CVodServer::OnAccept() {
    while (QTcpSocket* socket = m_sockListen.nextPendingConnection())
        AddHttpClient(new CPlayerSocket(SocketTraffic::Http, socket, this));
}

void CVodServer::AddHttpClient(CPlayerSocket* client) {
    m_clients.push_back(client);
    connect(client, &CPlayerSocket::RequestReceived, this,
            [this, client](const std::string& name) { OnHttpRequest(*client, name); });
    connect(client, &CPlayerSocket::Closed, this, [this, client] { OnSocketClosed(client); });
}

void CVodServer::OnHttpRequest(CPlayerSocket& client, const std::string& name) {
    if (name == "zuvoplayer.htm" || name == "flvplayer.swf") {
        SendPlayerFile(client, name);
        client.CloseAfterSending();
    } else if (name.find(".flv", 1) != std::string::npos) {
        OnHttpFlvRequest(client);
    }
}

void CVodServer::OnHttpFlvRequest(CPlayerSocket& client) {
    m_pStreamClient = &client;
    if (m_nVodSize > 0) client.SendHttpHeader(m_nVodSize);
    emit StreamRequested();
}

void CVodServer::SendPlayerFile(CPlayerSocket& client, const std::string& name) const {
    QFile file(m_strExeDir + QString::fromStdString(name));
    if (!file.open(QIODevice::ReadOnly) || file.size() >= kPlayerFileLimit) return;
    const std::string contents = file.readAll().toStdString();
    client.SendHttpHeader(std::ssize(contents));
    client.Send(AsBytes(contents));
}

void CVodServer::OnSocketClosed(CPlayerSocket* client) {
    if (client == m_pStreamClient) m_pStreamClient = nullptr;
    m_clients.removeOne(client);
    client->ResetTransfer();
    client->deleteLater();
}
