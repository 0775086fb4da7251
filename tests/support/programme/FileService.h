#pragma once

#include <filesystem>
#include <list>

#include "tests/support/programme/ProgrammeServer.h"

/// The programme server's TCP side, on the same port: it tells players which programme carries an
/// on-demand file, and takes their screenshots.
class CFileService {
public:
    /// Uploads are refused when there is no folder for them.
    CFileService(CNetwork& network, const CProgrammeServer& server, ServerOptions options,
                 std::filesystem::path uploadFolder);
    ~CFileService();

    bool IsListening() const { return m_listener != nullptr; }

private:
    class CConnection;

    Bytes AnswerRequest(std::string_view fileName) const;
    Bytes Store(std::string_view fileName, ByteView contents) const;

    const CProgrammeServer& m_server;
    ServerOptions m_options;
    std::filesystem::path m_uploadFolder;
    std::list<CConnection> m_connections;
    std::unique_ptr<CListeningSocket> m_listener;
};
