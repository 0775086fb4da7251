#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "player/programme/StreamingLibrary.h"
#include "shared/Bytes.h"

class QRect;
struct ProgrammeAddress;

/// A viewer's session of Quelm, in our own types; the one place where its texts change code page.
/// It ends with this object, which must not happen inside its own status call.
class CProgrammeSession {
public:
    using StatusListener = std::function<void(const QString& status)>;

    /// Null when the session cannot start. The library must outlive the session.
    static std::unique_ptr<CProgrammeSession> Login(const StreamingLibrary& library,
                                                    const ProgrammeAddress& address, int localPort,
                                                    const QString& account);
    CProgrammeSession(const CProgrammeSession&) = delete;
    CProgrammeSession& operator=(const CProgrammeSession&) = delete;
    ~CProgrammeSession() { m_library.QLMStop(m_hSession); }

    /// Also gives the library our frame classifier.
    void SetPeerLimit(int peers);
    void UseTemporaryFolder();
    QString Status() const;
    void WatchStatus(StatusListener listener);
    void Start() { m_library.QLMStart(m_hSession, 0); }

    /// Copies up to `length` bytes without moving on; the stream header comes whole whatever the length.
    /// Empty while nothing has arrived; nothing at all when nothing will. Valid until the next call.
    std::optional<ByteView> Peek(std::size_t length);
    void Consume(std::size_t length);

    /// Empty unless the programme is an on-demand file.
    QString FileIdentity();
    /// These two are negative on failure.
    int FileSize() { return m_library.QLMSeekFile(m_hSession, 0, QLM_SEEK_TOTAL); }
    int Seek(int position) { return m_library.QLMSeekFile(m_hSession, position, QLM_SEEK_SET); }
    void PaintDownloadMap(QWidget* window, QPainter& painter, const QRect& place);

    void SendChat(const QString& line);
    void ReportSpeed(int percent) { m_library.QLMFormat(m_hSession, nullptr, percent); }
    QString ConnectionInfo() const;

private:
    CProgrammeSession(const StreamingLibrary& library, SessionHandle handle);

    static void OnSessionStatusThunk(const char* text, void* user);

    const StreamingLibrary& m_library;
    SessionHandle m_hSession;
    StatusListener m_listener;
    Bytes m_pPumpBuffer;
};
