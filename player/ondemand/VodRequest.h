#pragma once

#include "player/ondemand/PlayerSocket.h"

/// Asks the programme server for the programme address of an on-demand file.
class CVodRequest : public QObject {
    Q_OBJECT

public:
    CVodRequest();

    /// Takes the place of a request that is under way.
    void Start(const QString& host, std::uint16_t port, const QString& fileName);
    void Cancel() { m_sockVod.ResetTransfer(); }

signals:
    void StatusChanged(const QString& status);
    void Sent();
    void Answered(const QString& programmeAddress);
    void UnitTooLong();

private:
    void OnConnected();
    void OnVodControlReply(const SocketUnit& frame);
    void Finish(const QString& status);

    CPlayerSocket m_sockVod;
    Bytes m_request;
};
