/*
 * Answers framed records that arrive over TCP. The listener's callback adds a CConnection to the
 * service's list for each socket; the connection gathers bytes until a record is complete and
 * sends back what AnswerRequest or Store returns. An upload consists of a start record with the
 * name, then data records, and ends with an empty data record.
 */
#include "tests/support/programme/FileService.h"

#include <fstream>

#include "shared/Text.h"

namespace {

constexpr std::uint8_t kRequestMarker = 0x7F;
constexpr std::uint8_t kUploadMarker = 0x1C;

enum Record : std::uint8_t {
    kQuotaExceeded = 0xF0,
    kFileAddress = 0xF1,
    kNoSuchFile = 0xF2,
    kUploadStart = 's',
    kUploadData = 'u',
    kUploadDone = 't',
    kUploadFailed = 'v',
};

Bytes Reply(std::uint8_t marker, Record record, std::string_view text = {}) {
    return CPacketBuilder(PacketCommand{record}, marker).Text(text).Finish();
}

}  // namespace

class CFileService::CConnection final : public CStreamEvents {
public:
    CConnection(CFileService& service, std::unique_ptr<CStreamSocket> socket)
        : m_service(service), m_socket(std::move(socket)) {
        m_socket->ReportTo(*this);
    }

    void OnConnect(bool) override {}
    void OnSend() override {}

    // Destroys this connection along with its socket, so nothing may touch its members afterwards.
    void OnClose() override {
        m_service.m_connections.remove_if([this](const CConnection& each) { return &each == this; });
    }

    void OnReceive(ByteView bytes) override {
        CByteWriter(m_received).Append(bytes);
        // clang-tidy 16 does not see that the loop's condition checks `header`.
        // NOLINTBEGIN(bugprone-unchecked-optional-access)
        while (const auto header = ParsePacketHeader(m_received)) {
            // TCP may split a record anywhere or join several, so an incomplete one stays for the
            // next call.
            if (m_received.size() < header->PacketLength()) return;
            OnRecord(static_cast<Record>(header->command),
                     ByteView(m_received).subspan(kPacketHeaderBytes, header->bodyLength));
            // Must come after OnRecord, whose `body` is a view into these bytes.
            m_received.erase(m_received.begin(), m_received.begin() + header->PacketLength());
        }
        // NOLINTEND(bugprone-unchecked-optional-access)
    }

private:
    void OnRecord(Record record, ByteView body) {
        if (record == kFileAddress)
            m_socket->Send(m_service.AnswerRequest(CByteReader(body).ZeroEndedText()));
        if (record == kUploadStart) m_uploadName = CByteReader(body).ZeroEndedText();
        if (record == kUploadData) CByteWriter(m_upload).Append(body);
        if (record == kUploadData && body.empty()) m_socket->Send(m_service.Store(m_uploadName, m_upload));
    }

    CFileService& m_service;
    std::unique_ptr<CStreamSocket> m_socket;
    Bytes m_received;
    std::string m_uploadName;
    Bytes m_upload;
};

// Options and connections are declared ahead of the listener, so they exist before it can hand
// over a socket, and are destroyed after it.
CFileService::CFileService(CNetwork& network, const CProgrammeServer& server, ServerOptions options,
                           std::filesystem::path uploadFolder)
    : m_server(server),
      m_options(std::move(options)),
      m_uploadFolder(std::move(uploadFolder)),
      m_listener(network.Listen(m_options.port, [this](std::unique_ptr<CStreamSocket> socket, Endpoint) {
          m_connections.emplace_back(*this, std::move(socket));
      })) {}

CFileService::~CFileService() = default;

// A found file is answered as host:port/number, such as studio:9032/7 for programme 7. An unknown
// name is reported as such even when the viewer limit is 0.
Bytes CFileService::AnswerRequest(std::string_view fileName) const {
    const std::optional<std::uint32_t> number = m_server.ProgrammeOf(fileName);
    if (!number) return Reply(kRequestMarker, kNoSuchFile);
    if (m_options.maxViewers == 0) return Reply(kRequestMarker, kQuotaExceeded);
    return Reply(kRequestMarker, kFileAddress,
                 Printed("%s:%d/%u", m_options.host.c_str(), m_options.port, *number));
}

Bytes CFileService::Store(std::string_view fileName, ByteView contents) const {
    // Keeps only the last component of the name, so a/b.png is stored as b.png directly in the
    // upload folder.
    const std::filesystem::path name = std::filesystem::path(fileName).filename();
    // The flush makes write errors show in the stream's state before that state decides the
    // answer.
    const bool isStored = !m_uploadFolder.empty() && std::ofstream(m_uploadFolder / name, std::ios::binary)
                                                         << AsText(contents) << std::flush;
    if (isStored && m_options.log) m_options.log("uploaded " + name.string());
    return Reply(kUploadMarker, isStored ? kUploadDone : kUploadFailed);
}
