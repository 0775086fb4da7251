#include "recorder/app/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>

#include <QLocalSocket>
#include <QStandardPaths>

bool CSingleInstance::Claim() {
    constexpr int kConnectMs = 1000;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString socketPath = folder + "/Orvex.socket";
    m_lock.Reset(open(qPrintable(folder + "/Orvex.lock"), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (m_lock && flock(m_lock.Get(), LOCK_EX | LOCK_NB) != 0) {
        QLocalSocket first;
        first.connectToServer(socketPath);
        first.waitForConnected(kConnectMs);
        return false;
    }
    QLocalServer::removeServer(socketPath);
    m_server.listen(socketPath);
    return true;
}

void CSingleInstance::OnSecondStart(const std::function<void()>& comeForward) {
    QObject::connect(&m_server, &QLocalServer::newConnection, [this, comeForward] {
        while (QLocalSocket* second = m_server.nextPendingConnection()) second->deleteLater();
        comeForward();
    });
}
