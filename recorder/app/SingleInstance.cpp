#include "recorder/app/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <array>
#include <charconv>
#include <memory>

namespace {

/// A recorder that is alive answers at once, from its event loop.
constexpr int kAnswerMs = 1000;
constexpr int kRetryMs = 20;
/// Another start may take the place of a hung recorder at the same time.
constexpr int kAttempts = 3;
constexpr char kAlive = '!';
/// A request is one line: the name of a hot key, or nothing to ask the recorder to come forward.
constexpr char kEndOfRequest = '\n';
constexpr qint64 kLongestRequest = 16;

/// Whether the open file is still the one at the path, and not one that another start has replaced.
bool IsStillAt(int descriptor, const QString& path) {
    struct stat open {};
    struct stat named {};
    return fstat(descriptor, &open) == 0 && stat(qPrintable(path), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

/// Without it a later start can still take our place, but not our hot keys.
void WriteProcessNumber(int descriptor) {
    const std::string number = std::to_string(getpid());
    if (ftruncate(descriptor, 0) != 0) return;
    [[maybe_unused]] const ssize_t written = pwrite(descriptor, number.data(), number.size(), 0);
}

std::optional<int> ReadProcessNumber(int descriptor) {
    std::array<char, 16> text{};
    const ssize_t size = pread(descriptor, text.data(), text.size(), 0);
    int number = 0;
    if (size <= 0 || std::from_chars(text.data(), text.data() + size, number).ec != std::errc() ||
        number <= 0)
        return std::nullopt;
    return number;
}

/// Hands the recorder that holds the lock the request; false when it does not answer.
bool Ask(const QString& socketPath, int hotKey) {
    QElapsedTimer waited;
    waited.start();
    const auto left = [&] { return static_cast<int>(std::max<qint64>(kAnswerMs - waited.elapsed(), 0)); };
    QLocalSocket holder;
    // One that has only just started may not be listening yet.
    for (holder.connectToServer(socketPath); !holder.waitForConnected(left()) && left() > 0;) {
        QThread::msleep(kRetryMs);
        holder.connectToServer(socketPath);
    }
    const QByteArray request = (hotKey ? QByteArray("F") + QByteArray::number(hotKey) : "") + kEndOfRequest;
    holder.write(request);
    char answer = 0;
    const bool answered = holder.waitForBytesWritten(left()) &&
                          (holder.bytesAvailable() > 0 || holder.waitForReadyRead(left())) &&
                          holder.getChar(&answer) && answer == kAlive;
    holder.disconnectFromServer();
    return answered;
}

int HotKeyOf(const QByteArray& request) {
    bool ok = false;
    const int key = request.startsWith('F') ? request.mid(1).toInt(&ok) : 0;
    return ok ? key : 0;
}

}  // namespace

CSingleInstance::CSingleInstance() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    m_socketPath = folder + "/Orvex.socket";
    m_lockPath = folder + "/Orvex.lock";
}

bool CSingleInstance::Claim(int hotKey) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        m_lock.Reset(open(qPrintable(m_lockPath), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (!m_lock) break;
        if (flock(m_lock.Get(), LOCK_EX | LOCK_NB) == 0) {
            if (IsStillAt(m_lock.Get(), m_lockPath)) break;
            continue;
        }
        if (Ask(m_socketPath, hotKey)) return false;
        // The holder keeps its lock for as long as it hangs, so the lock's file makes way for a new one.
        if (IsStillAt(m_lock.Get(), m_lockPath)) {
            m_replaced = ReadProcessNumber(m_lock.Get());
            unlink(qPrintable(m_lockPath));
        }
    }
    if (m_lock) WriteProcessNumber(m_lock.Get());
    QLocalServer::removeServer(m_socketPath);
    m_server.listen(m_socketPath);
    return true;
}

void CSingleInstance::OnSecondStart(const std::function<void(int hotKey)>& handle) {
    QObject::connect(&m_server, &QLocalServer::newConnection, [this, handle] {
        while (QLocalSocket* second = m_server.nextPendingConnection()) {
            // Alive, at once, whatever it asks.
            second->putChar(kAlive);
            second->flush();
            // One that has gone without a whole request, as an earlier version does, asks to come forward.
            const auto answer = [second, handle, answered = std::make_shared<bool>(false)](bool ended) {
                if (*answered || (!ended && !second->canReadLine())) return;
                *answered = true;
                handle(HotKeyOf(second->readLine(kLongestRequest).trimmed()));
                second->disconnectFromServer();
            };
            QObject::connect(second, &QLocalSocket::readyRead, second, [answer] { answer(false); });
            QObject::connect(second, &QLocalSocket::disconnected, second, [second, answer] {
                answer(true);
                second->deleteLater();
            });
            if (second->canReadLine()) answer(false);
        }
    });
}

// A start that takes our place puts a lock file of its own at the path. One that is merely gone, as when a
// cleaner of old files took it, replaces nobody.
bool CSingleInstance::IsReplaced() const {
    struct stat open {};
    struct stat named {};
    return m_lock && fstat(m_lock.Get(), &open) == 0 && stat(qPrintable(m_lockPath), &named) == 0 &&
           (open.st_dev != named.st_dev || open.st_ino != named.st_ino);
}

void CSingleInstance::OnReplaced(const std::function<void()>& leave) {
    if (!m_lock) return;
    // The watches report it when we go on: the file's, that it was unlinked, and the folder's, that another
    // came in its place, whichever is first.
    m_watcher.addPath(m_lockPath);
    m_watcher.addPath(QFileInfo(m_lockPath).path());
    const auto check = [this, leave] {
        if (IsReplaced()) leave();
    };
    QObject::connect(&m_watcher, &QFileSystemWatcher::fileChanged, check);
    QObject::connect(&m_watcher, &QFileSystemWatcher::directoryChanged, check);
}
