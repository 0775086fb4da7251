#pragma once

#include <QTcpSocket>
#include <QTemporaryFile>
#include <atomic>

#include "shared/Bytes.h"

/// The page's side of the local web server. The server sends a file once, from its start, so the
/// download is kept in a file without a name, where a player can go back and forth in it.
class CWebDownload : public QObject {
    Q_OBJECT

public:
    CWebDownload(std::uint16_t port, const QByteArray& path);

    // From any thread.

    /// 0 until the server has told.
    qint64 Size() const { return m_size; }
    /// Copies what has arrived from that position on, and returns how much that was.
    std::size_t Read(qint64 position, ByteSpan destination) const;

signals:
    void Progressed();

private:
    void OnReceive();
    void ReadHeader();

    QTemporaryFile m_file;
    const int m_descriptor;
    QTcpSocket m_socket;
    bool m_bInBody = false;
    std::atomic<qint64> m_size = 0;
};
