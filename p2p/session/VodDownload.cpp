#include "p2p/session/VodDownload.h"

#include "p2p/session/FileNames.h"
#include "p2p/session/ServerLink.h"
#include "shared/Text.h"

namespace {

constexpr char kMutexName[] = "kzpSVODFILE ";
constexpr char kSharedTempName[] = "kzvod.tmp";
constexpr int kFurtherNames = 9;
constexpr std::uint32_t kLargestUsualFile = 500'000'000;

}  // namespace

void CVodDownload::Start(const StartReply& reply) {
    m_cache.m_bOnDemand = true;
    if (reply.totalOrStart > kLargestUsualFile) m_server.ReportError(Printed("Error file:%d", reply.rate));
    const std::string fileId =
        m_state.m_strServerAddr + Printed(":%d/", m_state.m_nServerPort).append(reply.fileName);

    // Without a folder from the host, the server would be naming files in the working directory.
    if (!m_state.m_strFolder.empty()) {
        const std::string name = m_cache.m_bTempFile ? ChooseTempFile() : BaseNameOf(reply.fileName);
        for (int attempt = 0; attempt <= kFurtherNames; ++attempt)
            if (TryFile(attempt == 0 ? name : std::to_string(attempt) + name, fileId, reply)) return;
    }
    m_cache.m_strFileName.clear();
    m_progressMap.SetFileId(fileId);
    m_progressMap.Reset(reply.totalOrStart);
    m_cache.Reset(0, reply.rate);
}

std::string CVodDownload::ChooseTempFile() {
    CFileStore& files = m_environment.files;
    const auto isUsable = [&](const std::string& path) {
        return !files.Exists(path) || files.Open(path, FileAccess::kWriteOwn);
    };
    const std::string shared = m_state.m_strFolder + kSharedTempName;
    m_hMutex = files.Open(m_state.m_strFolder + kMutexName, FileAccess::kWriteOwn);
    m_bPrivateFile = !m_hMutex || !isUsable(shared) || !isUsable(CProgressMapCtrl::ProgressPathOf(shared));
    return m_bPrivateFile ? Printed("~kzvod%x.tmp", Now()) : kSharedTempName;
}

/// Each name has its own progress file, so what one holds is never taken for another's.
bool CVodDownload::TryFile(const std::string& name, const std::string& fileId, const StartReply& reply) {
    if (!StaysInsideFolder(name)) return false;
    m_cache.m_strFileName = name;
    const std::uint32_t total = reply.totalOrStart;
    if (!CanResume(fileId, total)) {
        m_progressMap.SetFileId(fileId);
        m_progressMap.Reset(total);
    }
    const std::uint32_t downloaded = m_progressMap.GetDownloadedRun(0, 1);
    m_cache.Reset(downloaded, reply.rate);
    m_cache.SetReadPosition(0);
    return m_cache.OpenFile(DataPath(), downloaded == total ? 0 : total);
}

bool CVodDownload::CanResume(const std::string& fileId, std::uint32_t total) {
    if (!m_progressMap.LoadFile(m_environment.files, ProgressPath())) return false;
    if (m_progressMap.GetFileId() != fileId || m_progressMap.GetTotal() != total) return false;
    const auto data = m_environment.files.Open(DataPath(), FileAccess::kReadOwn);
    return data && data->Length() == total;
}

void CVodDownload::SaveProgress() {
    if (!m_progressMap.SaveFile(m_environment.files, ProgressPath())) m_server.ReportError(ProgressPath());
}

void CVodDownload::Stop() {
    if (!m_bPrivateFile && m_cache.Flush()) SaveProgress();
    m_cache.CloseFile();
    if (m_bPrivateFile && !m_cache.m_strFileName.empty()) {
        m_environment.files.Remove(DataPath());
        m_environment.files.Remove(ProgressPath());
    }
    m_hMutex.reset();
}
