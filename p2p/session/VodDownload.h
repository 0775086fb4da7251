#pragma once

#include "p2p/session/SessionPart.h"
#include "p2p/wire/ServerPackets.h"

class CServerLink;

/// The local file of an on-demand programme: which one it is, whether it resumes, and what becomes of it.
class CVodDownload : private CSessionPart {
public:
    CVodDownload(const CSessionPart& part, CProgressMapCtrl& progressMap, CServerLink& server)
        : CSessionPart(part), m_progressMap(progressMap), m_server(server) {}

    /// Aims the cache at the first missing byte. When no file can be opened, the ring alone has to do.
    void Start(const StartReply& reply);
    /// Writes the progress file, and tells the server when that fails.
    void SaveProgress();
    /// Keeps what can be resumed, and deletes a private temporary file.
    void Stop();

private:
    std::string ChooseTempFile();
    bool TryFile(const std::string& name, const std::string& fileId, const StartReply& reply);
    bool CanResume(const std::string& fileId, std::uint32_t total);
    std::string DataPath() const { return m_state.m_strFolder + m_cache.m_strFileName; }
    std::string ProgressPath() const { return CProgressMapCtrl::ProgressPathOf(DataPath()); }

    CProgressMapCtrl& m_progressMap;
    CServerLink& m_server;
    /// Held open, and so locked, by the one session that may use the shared temporary file.
    std::unique_ptr<CStoredFile> m_hMutex;
    bool m_bPrivateFile = false;
};
