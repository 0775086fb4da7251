// What the host asks of a session through the exports.
#include "p2p/session/P2PSessionDlg.h"
#include "shared/CodePage.h"

namespace {

constexpr int kMaxPeersMask = 0x7FFF;
constexpr int kMinPeersShift = 16;
constexpr int kCannotRead = -1;
constexpr std::size_t kLongestNameBytes = 1023;
constexpr int kSmallestPageBuffer = 500;

ByteView BytesAt(const void* data, int length) {
    return {static_cast<const std::uint8_t*>(data),
            data && length > 0 ? static_cast<std::size_t>(length) : 0};
}

int CopyText(std::string_view text, void* buffer) {
    if (buffer) *std::ranges::copy(text, static_cast<char*>(buffer)).out = '\0';
    return static_cast<int>(text.size());
}

}  // namespace

void CP2PSessionDlg::Init(int frameHeaderLen, FrameClassifier classify, int limits) {
    m_receiver.SetClassifier(frameHeaderLen, classify);
    m_state.m_nMaxPeers = limits & kMaxPeersMask;
    if (limits >> kMinPeersShift > 0) m_state.m_nMinPeers = limits >> kMinPeersShift;
}

int CP2PSessionDlg::Start(std::intptr_t argument) {
    m_server.RestartSilence();
    if (argument == 0) {
        m_server.RequestStart();
        return 1;
    }
    if (m_cache.m_bViewer || !m_cache.m_bOnDemand)
        return m_publisher.StartStream(static_cast<std::uint32_t>(argument));
    m_publisher.StartFile(reinterpret_cast<const char*>(argument));
    return 0;
}

int CP2PSessionDlg::SendData(const void* data, int length, int kind) {
    if (kind == QLM_DATA_CHAT) return m_server.SendChat(BytesAt(data, length));
    if (kind == QLM_DATA_MESSAGE) return m_server.SendMessage(BytesAt(data, length));
    if (data && length == 0 && kind != 0) {
        m_state.m_strFolder = static_cast<const char*>(data);
        m_cache.m_bOnDemand = true;
        m_cache.m_bTempFile = kind != QLM_FOLDER_NAMED;
        return 0;
    }
    if (m_cache.m_bViewer) return 0;
    if (data)
        m_publisher.Publish(BytesAt(data, length), kind != QLM_DATA_PLAIN);
    else
        m_publisher.ReportVodProgress();
    return length;
}

int CP2PSessionDlg::ReadData(void* buffer, int length) {
    if (m_state.m_nUserId == 0) return kCannotRead;
    if (m_cache.IsFileOpen() && (length == 0 || !m_cache.m_bViewer)) {
        const bool temporary = m_cache.m_bViewer && m_cache.m_bTempFile;
        const std::string name = temporary ? m_progressMap.GetFileId() : ToCodePage936(m_cache.m_strFileName);
        return CopyText(name.substr(0, kLongestNameBytes), buffer);
    }
    if (!m_cache.m_bViewer || length < 0) return 0;
    return ReadStream(static_cast<std::uint8_t*>(buffer), length);
}

int CP2PSessionDlg::ReadStream(std::uint8_t* buffer, std::size_t length) {
    const int count = m_cache.Read(buffer, length);
    if (count > 0) return count;
    if (count == CStreamCache::kNotOnItsWay) {
        AimAtReadPosition();
        return 0;
    }
    if (m_cache.m_bTempFile && m_cache.GetReadPosition() >= m_progressMap.GetTotal()) return kCannotRead;
    if (m_state.m_nHealth > 1) --m_state.m_nHealth;
    return 0;
}

int CP2PSessionDlg::SeekFile(int position, int whence) {
    const int result = m_cache.Seek(position, whence);
    if (result != CStreamCache::kNotOnItsWay) return result;
    AimAtReadPosition();
    return static_cast<int>(m_cache.GetReadPosition());
}

void CP2PSessionDlg::AimAtReadPosition() {
    m_requester.AimDownloadAndRequest(m_cache.GetReadPosition());
}

void CP2PSessionDlg::SetFormat(const void* data, int length) {
    if (!data) {
        m_state.m_nHealth = static_cast<std::uint8_t>(length);
    } else if (length == 0) {
        m_state.m_strServerAddr = m_state.m_strPublicAddr = static_cast<const char*>(data);
    } else if (length > 0 && length <= QLM_MAX_STREAM_HEADER) {
        m_blockServer.SetStreamHeader(BytesAt(data, length));
        if (!m_cache.m_bViewer) m_publisher.Publish(BytesAt(data, length), true);
    }
}

int CP2PSessionDlg::GetConnectCount() const {
    const std::size_t served = m_peers.UploadPeers().size();
    if (m_state.m_bRelay) return static_cast<int>(served);
    if (m_cache.m_bViewer) return CStatistics::kPageCount;
    return static_cast<int>(m_state.m_nOnline != 0 ? m_state.m_nOnline
                                                   : served + m_peers.DownloadPeers().size());
}

int CP2PSessionDlg::GetConnectInfo(char* buffer, int length, int page) const {
    if (!m_state.m_bStarted) return 0;
    if (!buffer)
        return static_cast<int>(page == 0 ? m_state.m_nLoginExtra : page == 1 ? m_state.m_nOnline : 0);
    if (length < kSmallestPageBuffer) return 0;
    return CopyText(m_statistics.GetPage(page, length - 1), buffer);
}
