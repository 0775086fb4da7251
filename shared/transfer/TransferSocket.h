#pragma once

#include <QFile>
#include <QTcpSocket>

#include "shared/transfer/HttpReply.h"
#include "shared/transfer/TransferAddress.h"
#include "shared/transfer/UploadReply.h"

enum class TransferState {
    /// Also the state of a socket that this side has closed.
    NotConnected = 0,
    Connected = 1,
    ClosedByServer = 2,
    Complete = 3,
    Failed = 4,
};

/// One transfer at a time, without blocking: an HTTP/1.0 GET, or the upload of a file. It has no
/// time limit. Its signals are posted, so a receiver may close or destroy the socket.
class CTransferSocket : public QObject {
    Q_OBJECT

public:
    explicit CTransferSocket(QObject* parent = nullptr);
    ~CTransferSocket() override;

    /// Fetches the page "host[:port]/path". False, and no signal, when the address is no page's or too long.
    [[nodiscard]] bool Start(std::string_view address);
    /// The player's form: a page is asked for with a Referer and a body, and "host[:port]" is sent a file.
    [[nodiscard]] bool Start(std::string_view address, std::string_view bodyOrFile);
    void Close();

    TransferState State() const { return m_state; }
    /// The page's body after Complete, until the next start.
    std::string_view Body() const { return m_httpReply.Body(); }

signals:
    /// NotConnected says that the attempt to connect has failed.
    void Notified(TransferState state);
    /// The share of the upload's file that has been read; it ends with 100.
    void Progressed(int percent);

private:
    bool Connect(const TransferAddress& address, std::string request);
    bool IsUpload() const { return m_request.empty(); }

    void OnConnect();
    void OnSend();
    void OnReceive();
    void OnClose();

    bool BeginUpload();
    void Send(ByteView bytes);
    void Finish(TransferState state);
    void Notify(TransferState state);
    void NotifyProgress(int percent);

    TransferState m_state = TransferState::NotConnected;
    std::string m_request;
    CHttpReply m_httpReply;
    QFile m_uploadFile;
    CUploadReply m_uploadReply;
    QTcpSocket m_socket;
};
