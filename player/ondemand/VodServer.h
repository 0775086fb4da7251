#pragma once

#include <QTcpServer>

class CPlayerSocket;

/// The web server from which the online page gets an on-demand file. It answers this machine only,
/// and streams only to a client that knows the file's key: the programme may need a password, and
/// any local program could ask.
class CVodServer : public QObject {
    Q_OBJECT

public:
    /// `exeDir` ends in a slash and holds the player files.
    explicit CVodServer(QString exeDir);

    /// Offers a file of that size under a new key. The first call starts to listen, for the rest of
    /// the run.
    void BeginFile(qint64 size);
    /// Drops every client, so that none gets the next file as the rest of this one.
    void EndFile();
    /// What a request's query must hold as "key=" to be given the file; empty when none is offered.
    const std::string& Key() const { return m_strKey; }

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
    void OnHttpRequest(CPlayerSocket& client, const std::string& name, const std::string& query);
    bool HoldsKey(const std::string& query) const;
    void OnHttpFlvRequest(CPlayerSocket& client);
    void SendPlayerFile(CPlayerSocket& client, const std::string& name) const;
    void OnSocketClosed(CPlayerSocket* client);

    QString m_strExeDir;
    QTcpServer m_sockListen;
    std::uint16_t m_port = 0;
    qint64 m_nVodSize = 0;
    std::string m_strKey;
    QList<CPlayerSocket*> m_clients;  ///< children
    CPlayerSocket* m_pStreamClient = nullptr;
};
