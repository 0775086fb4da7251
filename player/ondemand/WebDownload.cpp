/*
 * Fetches one file over HTTP from a server on this machine and writes the body to a temporary file
 * as it arrives. OnReceive lets ReadHeader take lines up to the blank one and treats everything
 * after it as body, while Read copies from the same file by position.
 */
#include "player/ondemand/WebDownload.h"

#include <unistd.h>

#include <QNetworkProxy>

CWebDownload::CWebDownload(std::uint16_t port, const QByteArray& path)
    : m_descriptor(m_file.open() ? m_file.handle() : -1) {
    if (!m_file.isOpen()) return;
    connect(&m_socket, &QTcpSocket::readyRead, this, &CWebDownload::OnReceive);
    m_socket.setProxy(QNetworkProxy::NoProxy);
    m_socket.connectToHost(QHostAddress::LocalHost, port);
    m_socket.write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
}

// pread takes its own offset and leaves the file position alone, so reading never moves the place
// where OnReceive appends. An error counts as 0 bytes.
std::size_t CWebDownload::Read(qint64 position, ByteSpan destination) const {
    return std::max<ssize_t>(0, pread(m_descriptor, destination.data(), destination.size(), position));
}

void CWebDownload::OnReceive() {
    ReadHeader();
    if (!m_bInBody) return;
    // The flush matters because Read goes through the descriptor and cannot see bytes still in
    // QFile's buffer.
    const QByteArray arrived = m_socket.readAll();
    // On a full disk the file plays as far as it came; going on would leave a hole in it.
    if (m_file.write(arrived) != arrived.size() || !m_file.flush()) m_socket.abort();
    emit Progressed();
}

void CWebDownload::ReadHeader() {
    const QByteArray lengthField = "Content-Length:";
    while (!m_bInBody && m_socket.canReadLine()) {
        const QByteArray line = m_socket.readLine().trimmed();
        if (line.startsWith(lengthField)) m_size = line.mid(lengthField.size()).toLongLong();
        m_bInBody = line.isEmpty();
    }
}
