#include "shared/transfer/TransferSocket.h"

#include <QFileInfo>
#include <QNetworkProxy>

#include "shared/Arithmetic.h"
#include "shared/CodePage.h"
#include "shared/QtText.h"
#include "shared/transfer/UploadRecord.h"

namespace {

constexpr std::size_t kMaxRequestBytes = 1023;
constexpr std::size_t kMaxNameBytes = 195;
constexpr qint64 kRecordDataBytes = 4096;
constexpr int kSocketBufferBytes = 64'000;
constexpr int kWhole = 100;

std::string GetRequest(const TransferAddress& page, std::string_view moreFields, std::string_view body) {
    return "GET /" + page.path.value_or("") + " HTTP/1.0\r\nHost:" + page.authority +
           "\r\nUser-Agent:Mozilla/4.0\r\nAccept: */*\r\nAccept-Language:cn\r\nConnection:close\r\n" +
           std::string(moreFields) + "Content-Length:" + std::to_string(body.size()) + "\r\n\r\n" +
           std::string(body) + "\r\n";
}

}  // namespace

CTransferSocket::CTransferSocket(QObject* parent) : QObject(parent) {
    m_socket.setProxy(QNetworkProxy::NoProxy);
    m_socket.setReadBufferSize(kSocketBufferBytes);
    connect(&m_socket, &QTcpSocket::connected, this, &CTransferSocket::OnConnect);
    connect(&m_socket, &QTcpSocket::bytesWritten, this, &CTransferSocket::OnSend);
    connect(&m_socket, &QTcpSocket::readyRead, this, &CTransferSocket::OnReceive);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &CTransferSocket::OnClose);
}

CTransferSocket::~CTransferSocket() {
    Close();
}

bool CTransferSocket::Start(std::string_view address) {
    const auto page = TransferAddress::Parse(address);
    return page && page->path && Connect(*page, GetRequest(*page, "", ""));
}

bool CTransferSocket::Start(std::string_view address, std::string_view bodyOrFile) {
    const auto target = TransferAddress::Parse(address);
    if (!target) return false;
    if (target->path) return Connect(*target, GetRequest(*target, "Referer: localhost\r\n", bodyOrFile));
    Close();
    m_uploadFile.setFileName(ToQt(bodyOrFile));
    return Connect(*target, {});
}

void CTransferSocket::Close() {
    m_state = TransferState::NotConnected;
    m_uploadFile.close();
    m_socket.abort();
}

bool CTransferSocket::Connect(const TransferAddress& address, std::string request) {
    if (request.size() > kMaxRequestBytes) return false;
    Close();
    m_request = std::move(request);
    m_httpReply = {};
    m_uploadReply = {};
    m_socket.connectToHost(QString::fromStdString(address.host), address.port);
    return true;
}

void CTransferSocket::OnConnect() {
    Notify(TransferState::Connected);
    if (!IsUpload())
        Send(AsBytes(m_request));
    else if (!BeginUpload())
        Finish(TransferState::Failed);
}

bool CTransferSocket::BeginUpload() {
    const QFileInfo file(m_uploadFile);
    const std::string name = ToCodePage936(file.fileName().toStdString());
    if (name.size() > kMaxNameBytes || !file.isFile() || !m_uploadFile.open(QIODevice::ReadOnly))
        return false;
    // Small buffers keep the progress close to what has really left.
    m_socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kSocketBufferBytes);
    m_socket.setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, kSocketBufferBytes);
    Send(MakeUploadRecord(UploadCommand::Start, AsBytes(name + '\0')));
    return true;
}

void CTransferSocket::OnSend() {
    if (!m_uploadFile.isOpen()) return;
    while (m_socket.bytesToWrite() < kSocketBufferBytes) {
        const std::string data = m_uploadFile.read(kRecordDataBytes).toStdString();
        if (m_uploadFile.error() != QFile::NoError) return Finish(TransferState::Failed);
        Send(MakeUploadRecord(UploadCommand::Data, AsBytes(data)));
        if (data.empty()) {
            m_uploadFile.close();
            return NotifyProgress(kWhole);
        }
    }
    NotifyProgress(static_cast<int>(MulDiv(m_uploadFile.pos(), kWhole, m_uploadFile.size())));
}

void CTransferSocket::OnReceive() {
    const std::string received = m_socket.readAll().toStdString();
    const ByteView bytes = AsBytes(received);
    const ReplyStatus status = IsUpload() ? m_uploadReply.Append(bytes) : m_httpReply.Append(bytes);
    if (status == ReplyStatus::Complete) Finish(TransferState::Complete);
    if (status == ReplyStatus::Failed) Finish(TransferState::Failed);
}

void CTransferSocket::OnClose() {
    if (m_state == TransferState::NotConnected) return Notify(TransferState::NotConnected);
    if (m_state != TransferState::Connected) return;
    if (m_httpReply.EndsAtClose()) Notify(TransferState::Complete);
    Finish(TransferState::ClosedByServer);
}

void CTransferSocket::Send(ByteView bytes) {
    m_socket.write(AsText(bytes).data(), std::ssize(bytes));
}

void CTransferSocket::Finish(TransferState state) {
    Close();
    Notify(state);
}

void CTransferSocket::Notify(TransferState state) {
    m_state = state;
    QMetaObject::invokeMethod(
        this, [this, state] { emit Notified(state); }, Qt::QueuedConnection);
}

void CTransferSocket::NotifyProgress(int percent) {
    QMetaObject::invokeMethod(
        this, [this, percent] { emit Progressed(percent); }, Qt::QueuedConnection);
}
