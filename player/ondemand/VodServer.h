#pragma once

#include <QTcpServer>

class CPlayerSocket;

/// The web server from which the online page gets an on-demand file. It answers this machine only,
/// because it asks for no password, though the programme may need one.
class CVodServer : public QObject {
    Q_OBJECT

public:
    /// `exeDir` ends in a slash and holds the player files.
    explicit CVodServer(QString exeDir);

    /// Offers a file of that size. The first call starts to listen, for the rest of the run.
    void BeginFile(qint64 size);
    /// Drops every client, so that none gets the next file as the rest of this one.
    void EndFile();

    bool IsListening() const { return m_sockListen.isListening(); }
    /// The last port that was tried when none was free.
    std::uint16_t Port() const { return m_port; }
    /// Who waits for the file's bytes; null when nobody does.
    CPlayerSocket* StreamClient() const { return m_nVodSize > 0 ? m_pStreamClient : nullptr; }

signals:
    /// There is a new stream client, which wants the file from its start.
    void StreamRequested();

private:
    void Listen();
    void OnAccept();
    void AddHttpClient(CPlayerSocket* client);
    void OnHttpRequest(CPlayerSocket& client, const std::string& name);
    void OnHttpFlvRequest(CPlayerSocket& client);
    void SendPlayerFile(CPlayerSocket& client, const std::string& name) const;
    void OnSocketClosed(CPlayerSocket* client);

    QString m_strExeDir;
    QTcpServer m_sockListen;
    std::uint16_t m_port = 0;
    qint64 m_nVodSize = 0;
    QList<CPlayerSocket*> m_clients;  ///< children
    CPlayerSocket* m_pStreamClient = nullptr;
};
