#include "player/ondemand/PlayerSocket.h"

#include <QDateTime>
#include <QLocale>
#include <QNetworkProxy>

#include "shared/ByteWriter.h"

CPlayerSocket::CPlayerSocket(SocketTraffic traffic, QTcpSocket* socket, QObject* parent)
    : QObject(parent), m_traffic(traffic), m_socket(*socket) {
    m_socket.setParent(this);
    m_socket.setReadBufferSize(kLongestUnit);
    m_connectTimer.setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this, &CPlayerSocket::OnConnectFailure);
    connect(socket, &QTcpSocket::connected, this, &CPlayerSocket::OnConnect);
    connect(socket, &QTcpSocket::readyRead, this, &CPlayerSocket::OnReceive);
    connect(socket, &QTcpSocket::disconnected, this, &CPlayerSocket::OnClose);
    connect(socket, &QTcpSocket::errorOccurred, this, [this] {
        if (m_connectTimer.isActive()) m_connectTimer.start(0);
    });
}

CPlayerSocket::~CPlayerSocket() {
    ResetTransfer();
}

void CPlayerSocket::ConnectWithTimeout(const QString& host, std::uint16_t port,
                                       std::chrono::milliseconds limit) {
    ResetTransfer();
    m_bReceiving = true;
    m_connectTimer.start(limit);
    m_socket.setProxy(QNetworkProxy::NoProxy);
    m_socket.connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
}

void CPlayerSocket::ResetTransfer() {
    const QSignalBlocker silence(m_socket);
    m_socket.abort();
    m_connectTimer.stop();
    m_pRecvBuf.clear();
    m_bReceiving = false;
}

bool CPlayerSocket::HasRoom(std::size_t length) const {
    return IsOpen() && m_socket.bytesToWrite() + length < kSendQueueBytes;
}

bool CPlayerSocket::Queue(ByteView bytes) {
    if (!IsOpen() || m_socket.bytesToWrite() + bytes.size() > kSendQueueBytes) return false;
    m_nBytesServed += std::ssize(bytes);
    Send(bytes);
    return true;
}

void CPlayerSocket::Send(ByteView bytes) {
    if (!IsOpen()) return;
    m_socket.write(AsText(bytes).data(), std::ssize(bytes));
    // At once, so that the queue has room again within the same run of the pump.
    m_socket.flush();
}

void CPlayerSocket::SendHttpHeader(qint64 contentLength) {
    m_nContentLength = contentLength;
    const QString date = QLocale::c().toString(QDateTime::currentDateTimeUtc(), u"ddd, dd MMM yyyy HH:mm:ss");
    Send(AsBytes("HTTP/1.1 200 OK\r\nDate: " + date.toStdString() +
                 " GMT\r\nServer: Apache\r\nContent-Length: " + std::to_string(contentLength) +
                 "\r\nConnection: close\r\nContent-Type: application/octet-stream\r\n"
                 "Content-Type: text/html\r\n\r\n"));
}

void CPlayerSocket::OnConnect() {
    m_connectTimer.stop();
    emit Connected();
}

void CPlayerSocket::OnConnectFailure() {
    ResetTransfer();
    emit ConnectFailed();
}

void CPlayerSocket::OnReceive() {
    const std::string arrived = m_socket.readAll().toStdString();
    if (m_bReceiving) CByteWriter(m_pRecvBuf).Text(arrived);
    while (m_bReceiving) {
        const SocketUnit unit = ParseSocketUnit(m_pRecvBuf, m_traffic);
        if (unit.kind == SocketUnit::Kind::Incomplete) return;
        m_pRecvBuf.erase(m_pRecvBuf.begin(), m_pRecvBuf.begin() + static_cast<std::ptrdiff_t>(unit.length));
        m_bReceiving = unit.kind == SocketUnit::Kind::Frame;
        Deliver(unit);
    }
}

void CPlayerSocket::OnClose() {
    m_bReceiving = false;
    emit Closed();
}

void CPlayerSocket::Deliver(const SocketUnit& unit) {
    if (unit.kind == SocketUnit::Kind::Frame) {
        emit FrameReceived(unit);
    } else if (unit.kind == SocketUnit::Kind::Request) {
        emit RequestReceived(unit.text, unit.query);
    } else if (unit.kind == SocketUnit::Kind::TooLong) {
        emit UnitTooLong();
    }
}
