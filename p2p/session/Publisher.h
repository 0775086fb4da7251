#pragma once

#include "p2p/session/SessionPart.h"

class CBlockRequester;
class CBlockServer;
class CPeerTable;
class CServerLink;

/// The source's role: puts a live stream or a file on offer, and keeps the server informed of it.
class CPublisher : private CSessionPart {
public:
    CPublisher(const CSessionPart& part, CProgressMapCtrl& progressMap, CServerLink& server,
               CPeerTable& peers, CBlockServer& blockServer, CBlockRequester& requester);

    /// True when the rate word says that the programme is on demand.
    bool StartStream(std::uint32_t rateWord);
    /// The name is code page 936, within the session's folder.
    void StartFile(std::string_view wireName);
    void OnPublishOrder(const Packet& packet);

    void Publish(ByteView bytes, bool keyFrame);
    void ReportVodProgress();
    /// False when the server has ended the session.
    [[nodiscard]] bool OnProgressAnswer(const Packet& packet);

private:
    void PublishFile(std::string_view wireName, std::uint32_t rate);

    CProgressMapCtrl& m_progressMap;
    CServerLink& m_server;
    CPeerTable& m_peers;
    CBlockServer& m_blockServer;
    CBlockRequester& m_requester;
};
