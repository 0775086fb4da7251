/*
 * Puts a live stream or a file on offer and tells the server about it. Live bytes pass through
 * Publish into the cache, on to the incoming peers and then into a position report. A file, named
 * by the host or by the server, goes through PublishFile, which closes the peers and resets the
 * cache first. StartStream begins at the position that the login stored, so the login has to come
 * first.
 */
#include "p2p/session/Publisher.h"

#include "p2p/session/BlockRequester.h"
#include "p2p/session/BlockServer.h"
#include "p2p/session/FileNames.h"
#include "p2p/session/ServerLink.h"
#include "shared/CodePage.h"
#include "shared/Text.h"

namespace {

// The low 27 bits hold the rate and the top bit the on-demand flag: 0x8000'0050 means on demand at
// rate 80.
constexpr std::uint32_t kRateMask = 0x07FF'FFFF;
constexpr std::uint32_t kOnDemandFlag = 0x8000'0000;
constexpr std::uint32_t kFileRate = 80;
// Four bytes of online count and at least three of text.
constexpr std::size_t kShortestNoticeBody = 7;

}  // namespace

CPublisher::CPublisher(const CSessionPart& part, CProgressMapCtrl& progressMap, CServerLink& server,
                       CPeerTable& peers, CBlockServer& blockServer, CBlockRequester& requester)
    : CSessionPart(part),
      m_progressMap(progressMap),
      m_server(server),
      m_peers(peers),
      m_blockServer(blockServer),
      m_requester(requester) {}

bool CPublisher::StartStream(std::uint32_t rateWord) {
    const bool onDemand = (rateWord & kOnDemandFlag) != 0;
    m_cache.Reset(m_state.m_nStartPos, rateWord & kRateMask);
    if (onDemand) m_cache.m_bOnDemand = true;
    m_cache.m_bViewer = false;
    m_state.m_bStarted = true;
    m_state.m_nOnline = 0;
    return onDemand;
}

void CPublisher::StartFile(std::string_view wireName) {
    PublishFile(wireName, kFileRate);
}

void CPublisher::OnPublishOrder(const Packet& packet) {
    // Without a folder from the host, the server would be naming files in the working directory.
    if (m_cache.m_bViewer || !m_cache.m_bOnDemand || m_state.m_strFolder.empty()) return;
    CByteReader in(packet.body);
    // The rate is read before PublishFile resets the cache, so the new file inherits it.
    PublishFile(ReadClosingText(in), m_cache.GetRate());
}

void CPublisher::PublishFile(std::string_view wireName, std::uint32_t rate) {
    const std::string name = LocalNameOf(wireName);
    if (!StaysInsideFolder(name)) return;
    // A repeated order for the open file only reports again, and leaves its peers connected.
    if (m_cache.IsFileOpen() && EqualsIgnoringCase(name, m_cache.m_strFileName)) return ReportVodProgress();

    // They would take the new file's bytes for the old one's.
    m_peers.CloseAll();
    m_cache.Reset(0, rate);
    if (!m_cache.OpenFile(m_state.m_strFolder + name, 0)) return;
    m_cache.m_strFileName = name;
    // The source has the whole file, so the next request lies past its end.
    m_cache.m_nNextRequest = m_cache.GetFileLength();
    m_progressMap.Reset(m_cache.GetFileLength());
    m_progressMap.Clear();
    m_state.m_bStarted = true;
    ReportVodProgress();
}

// The wrap check comes first, because it can lower every position: 0xBFFF'FFFF becomes
// 0x4000'0000. The position is then read before the append, as the peers need to know where these
// bytes start.
void CPublisher::Publish(ByteView bytes, bool keyFrame) {
    m_requester.CheckWrap();
    const std::uint32_t position = m_cache.GetWritePosition();
    if (keyFrame) {
        m_cache.MarkKeyFrame();
        ReportVodProgress();
    }
    m_cache.Append(bytes);
    m_blockServer.ServeIncomingPeers(position, bytes);
    m_server.ReportSourcePosition();
}

void CPublisher::ReportVodProgress() {
    if (m_cache.m_bViewer || !m_state.IsLoggedIn()) return;
    const bool file = m_cache.IsFileOpen();
    m_server.Reliable().SendReliable(BuildProgressReport(
        m_state.Id(), file ? m_cache.GetFileLength() : m_cache.GetKeyFramePosition(),
        static_cast<std::uint16_t>(m_cache.GetRate()), file ? ToCodePage936(m_cache.m_strFileName) : ""));
}

bool CPublisher::OnProgressAnswer(const Packet& packet) {
    // Progress reports wait under the plain marker, whatever marker the answer carries. An answer
    // to no waiting report is ignored.
    if (packet.marker == kPlainMarker ||
        !m_server.Reliable().OnAck(PacketCommand::kProgressReport, kPlainMarker))
        return true;
    // Only the offline marker, and only while logged in, ends the session.
    if (packet.marker != kAnswerMarker) return packet.marker != kOfflineMarker || !m_state.IsLoggedIn();

    CByteReader in(packet.body);
    const std::uint32_t online = in.U32Le();
    if (in.Ok()) m_state.m_nOnline = online;
    const std::string_view notice = in.ZeroEndedText();
    // The prefix gives the notice the same shape as a chat line in OnChat: sender address, colon,
    // number, text.
    if (packet.body.size() >= kShortestNoticeBody && notice.find('\n') != std::string_view::npos)
        m_status.PassLine(std::string("0.0.0.0:1").append(notice));
    return true;
}
