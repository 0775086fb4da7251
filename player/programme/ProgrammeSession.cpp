/*
 * Wraps one session of the streaming library and turns its texts from and to code page 936. Login
 * builds the object only around a handle that is not null, and the destructor stops that handle,
 * so the other methods use it unchecked. Reading takes two steps: Peek copies bytes into the one
 * pump buffer, and Consume moves on by as much as the caller could use. FileIdentity goes through
 * the same buffer and so ends the life of an earlier view.
 */
#include "player/programme/ProgrammeSession.h"

#include <QDir>
#include <QRect>

#include "player/live/StreamFrame.h"
#include "player/programme/ProgrammeAddress.h"
#include "shared/CodePage.h"

namespace {

// Holds the longest stream frame.
constexpr std::size_t kPumpBufferBytes = 66'000;
constexpr int kViewer = 0;
constexpr int kInfoPageBytes = 1000;

std::string ToLibrary(const QString& text) {
    return ToCodePage936(text.toStdString());
}

QString FromLibrary(std::string_view text) {
    return QString::fromStdString(FromCodePage936(text));
}

}  // namespace

std::unique_ptr<CProgrammeSession> CProgrammeSession::Login(const StreamingLibrary& library,
                                                            const ProgrammeAddress& address, int localPort,
                                                            const QString& account) {
    // The converted strings are temporaries that live until the call returns, so their pointers
    // are good for that long only.
    SessionHandle handle = library.QLMLogin(ToLibrary(address.host).c_str(), address.port, address.number,
                                            localPort, ToLibrary(account).c_str(), kViewer);
    // std::make_unique could not reach the private constructor.
    return std::unique_ptr<CProgrammeSession>(handle ? new CProgrammeSession(library, handle) : nullptr);
}

CProgrammeSession::CProgrammeSession(const StreamingLibrary& library, SessionHandle handle)
    : m_library(library), m_hSession(handle), m_pPumpBuffer(kPumpBufferBytes) {}

void CProgrammeSession::SetPeerLimit(int peers) {
    m_library.QLMInit(m_hSession, StreamFrameHeader::kSize, ClassifyStreamFrame, peers);
}

void CProgrammeSession::UseTemporaryFolder() {
    const std::string folder = QDir::tempPath().toStdString() + '/';
    m_library.QLMendData(m_hSession, folder.c_str(), 0, QLM_FOLDER_TEMPORARY);
}

QString CProgrammeSession::Status() const {
    return FromLibrary(m_library.QLMGetStatues(m_hSession));
}

void CProgrammeSession::WatchStatus(StatusListener listener) {
    // Stored before the registration, so that a status that arrives at once finds its listener.
    m_listener = std::move(listener);
    m_library.QLMState(m_hSession, OnSessionStatusThunk, this);
}

void CProgrammeSession::OnSessionStatusThunk(const char* text, void* user) {
    // A null text stops here, because no string view can be made from it.
    if (text) static_cast<CProgrammeSession*>(user)->m_listener(FromLibrary(text));
}

std::optional<ByteView> CProgrammeSession::Peek(std::size_t length) {
    // The library is not told the size of the buffer, so length must not exceed kPumpBufferBytes.
    const int count = m_library.QLMReadData(m_hSession, m_pPumpBuffer.data(), static_cast<int>(length));
    return count < 0 ? std::nullopt : std::optional(ByteView(m_pPumpBuffer).first(count));
}

void CProgrammeSession::Consume(std::size_t length) {
    m_library.QLMReadData(m_hSession, nullptr, static_cast<int>(length));
}

QString CProgrammeSession::FileIdentity() {
    // Asking for 0 bytes still brings the whole stream header, whose text is the identity. A
    // failed read gives an empty text.
    return FromLibrary(AsText(Peek(0).value_or(ByteView())));
}

void CProgrammeSession::PaintDownloadMap(QWidget* window, QPainter& painter, const QRect& place) {
    // The right edge is x plus width: 10 wide at 5 gives 15, where QRect::right() would give 14.
    const QLMRect rect{place.x(), place.y(), place.x() + place.width(), place.y() + place.height()};
    m_library.QLMShowFile(m_hSession, window, &rect, &painter);
}

void CProgrammeSession::SendChat(const QString& line) {
    const std::string text = ToLibrary(line);
    // The length counts the closing zero, so a text of 5 bytes is sent as 6.
    m_library.QLMendData(m_hSession, text.c_str(), static_cast<int>(text.size() + 1), QLM_DATA_CHAT);
}

QString CProgrammeSession::ConnectionInfo() const {
    const int pages = m_library.QLMGetConnectCount(m_hSession);
    if (pages <= 0) return "无信息";
    QString info;
    for (int page = 0; page < pages; ++page) {
        char text[kInfoPageBytes] = {};
        // A page that gives no bytes is left out, and the later ones are still asked for.
        if (m_library.QLMGetConnectInfo(m_hSession, text, kInfoPageBytes, page) > 0)
            info += FromLibrary(text) + "\r\n";
    }
    return info;
}
