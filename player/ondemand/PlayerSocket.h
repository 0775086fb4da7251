#pragma once

#include <QTcpSocket>
#include <QTimer>
#include <chrono>

#include "player/ondemand/SocketUnit.h"

/// A TCP connection of the on-demand road: the one to the programme server, or a web client's.
/// No call waits. A receiver of its signals may close it, but deletes it only with deleteLater.
class CPlayerSocket : public QObject {
    Q_OBJECT

public:
    static constexpr std::size_t kSendQueueBytes = 30'000;

    /// Takes over an accepted connection, or one that is yet to be made.
    explicit CPlayerSocket(SocketTraffic traffic, QTcpSocket* socket = new QTcpSocket,
                           QObject* parent = nullptr);
    ~CPlayerSocket() override;

    /// Connected or ConnectFailed follows.
    void ConnectWithTimeout(const QString& host, std::uint16_t port, std::chrono::milliseconds limit);
    bool IsOpen() const { return m_socket.state() == QAbstractSocket::ConnectedState; }
    /// Drops the connection and all that is received or queued. No signal follows.
    void ResetTransfer();
    /// Closed follows when the queue has gone out.
    void CloseAfterSending() { m_socket.disconnectFromHost(); }

    bool HasRoom(std::size_t length) const;
    /// False, and nothing queued, when the queue would outgrow its limit.
    bool Queue(ByteView bytes);
    /// Whatever the limit, for the few bytes that cannot wait for room.
    void Send(ByteView bytes);
    void SendHttpHeader(qint64 contentLength);

    /// What the HTTP header announced; 0 before it was sent.
    qint64 ContentLength() const { return m_nContentLength; }
    /// What was queued since.
    qint64 BytesServed() const { return m_nBytesServed; }

signals:
    void Connected();
    void ConnectFailed();
    void FrameReceived(const SocketUnit& frame);
    /// Nothing more is taken from the connection after either of these two, nor after a request
    /// that gets no answer.
    void RequestReceived(const std::string& name, const std::string& query);
    /// Only on the connection to the programme server.
    void UnitTooLong();
    void Closed();

private:
    void OnConnect();
    void OnConnectFailure();
    void OnReceive();
    void OnClose();
    void Deliver(const SocketUnit& unit);

    const SocketTraffic m_traffic;
    QTcpSocket& m_socket;  ///< a child
    QTimer m_connectTimer;
    Bytes m_pRecvBuf;
    bool m_bReceiving = true;
    qint64 m_nContentLength = 0;
    qint64 m_nBytesServed = 0;
};
