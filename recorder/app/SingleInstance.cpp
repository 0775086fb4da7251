#include "recorder/app/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {

/// A recorder that is alive answers at once, from its event loop.
constexpr int kAnswerMs = 1000;
constexpr int kRetryMs = 20;
/// Another start may take the place of a hung recorder at the same time.
constexpr int kAttempts = 3;
constexpr char kAlive = '!';

/// Whether the open file is still the one at the path, and not one that another start has replaced.
bool IsStillAt(int descriptor, const QString& path) {
    struct stat open {};
    struct stat named {};
    return fstat(descriptor, &open) == 0 && stat(qPrintable(path), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

/// Asks the recorder that holds the lock to come forward; false when it does not answer.
bool AskToComeForward(const QString& socketPath) {
    QElapsedTimer waited;
    waited.start();
    const auto left = [&] { return static_cast<int>(std::max<qint64>(kAnswerMs - waited.elapsed(), 0)); };
    QLocalSocket holder;
    // One that has only just started may not be listening yet.
    for (holder.connectToServer(socketPath); !holder.waitForConnected(left()) && left() > 0;) {
        QThread::msleep(kRetryMs);
        holder.connectToServer(socketPath);
    }
    char answer = 0;
    return holder.waitForReadyRead(left()) && holder.getChar(&answer) && answer == kAlive;
}

}  // namespace

bool CSingleInstance::Claim() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString socketPath = folder + "/Orvex.socket";
    const QString lockPath = folder + "/Orvex.lock";
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        m_lock.Reset(open(qPrintable(lockPath), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
        if (!m_lock) break;
        if (flock(m_lock.Get(), LOCK_EX | LOCK_NB) == 0) {
            if (IsStillAt(m_lock.Get(), lockPath)) break;
            continue;
        }
        if (AskToComeForward(socketPath)) return false;
        // The holder keeps its lock for as long as it hangs, so the lock's file makes way for a new one.
        if (IsStillAt(m_lock.Get(), lockPath)) unlink(qPrintable(lockPath));
    }
    QLocalServer::removeServer(socketPath);
    m_server.listen(socketPath);
    return true;
}

void CSingleInstance::OnSecondStart(const std::function<void()>& comeForward) {
    QObject::connect(&m_server, &QLocalServer::newConnection, [this, comeForward] {
        while (QLocalSocket* second = m_server.nextPendingConnection()) {
            second->putChar(kAlive);
            second->flush();
            second->disconnectFromServer();
            second->deleteLater();
        }
        comeForward();
    });
}
