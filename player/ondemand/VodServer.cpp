#include "player/ondemand/VodServer.h"

#include <QFile>
#include <QNetworkProxy>
#include <QRandomGenerator>
#include <array>

#include "player/ondemand/PlayerSocket.h"

namespace {

constexpr std::uint16_t kFirstPort = 9882;
constexpr std::uint16_t kLastPort = 10'000;
constexpr int kBacklog = 5;
constexpr qint64 kPlayerFileLimit = 40'960;
constexpr std::string_view kKeyField = "key=";

/// 128 bits from the system's source of secure randomness, in lower-case hex, for requests are
/// lower-cased.
std::string MakeKey() {
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    std::string key;
    for (const quint32 word : words) key += QString::asprintf("%08x", word).toStdString();
    return key;
}

/// Takes as long whatever the bytes, so that the time of a refusal tells nothing of the key.
bool SameSecret(std::string_view given, std::string_view secret) {
    if (given.size() != secret.size()) return false;
    unsigned char difference = 0;
    for (std::size_t i = 0; i < secret.size(); ++i)
        difference |= static_cast<unsigned char>(given[i] ^ secret[i]);
    return difference == 0;
}

}  // namespace

CVodServer::CVodServer(QString exeDir) : m_strExeDir(std::move(exeDir)) {
    m_sockListen.setProxy(QNetworkProxy::NoProxy);
    m_sockListen.setListenBacklogSize(kBacklog);
    connect(&m_sockListen, &QTcpServer::newConnection, this, &CVodServer::OnAccept);
}

void CVodServer::BeginFile(qint64 size) {
    m_nVodSize = size;
    m_strKey = MakeKey();
    if (m_pStreamClient && m_pStreamClient->ContentLength() == 0) m_pStreamClient->SendHttpHeader(size);
    if (!IsListening()) Listen();
}

void CVodServer::EndFile() {
    m_nVodSize = 0;
    m_strKey.clear();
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
            [this, client](const std::string& name, const std::string& query) {
                OnHttpRequest(*client, name, query);
            });
    connect(client, &CPlayerSocket::Closed, this, [this, client] { OnSocketClosed(client); });
}

// A stream request without the key gets no answer, like any name that the server does not know,
// and leaves the stream with the client that has it.
void CVodServer::OnHttpRequest(CPlayerSocket& client, const std::string& name, const std::string& query) {
    if (name == "zuvoplayer.htm" || name == "flvplayer.swf") {
        SendPlayerFile(client, name);
        client.CloseAfterSending();
    } else if (name.find(".flv", 1) != std::string::npos && HoldsKey(query)) {
        OnHttpFlvRequest(client);
    }
}

bool CVodServer::HoldsKey(const std::string& query) const {
    if (m_strKey.empty()) return false;
    bool holds = false;
    for (std::size_t start = 0; start <= query.size();) {
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string_view field = std::string_view(query).substr(start, end - start);
        if (field.starts_with(kKeyField)) holds |= SameSecret(field.substr(kKeyField.size()), m_strKey);
        start = end + 1;
    }
    return holds;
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
