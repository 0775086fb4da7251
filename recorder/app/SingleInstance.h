#pragma once

#include <QFileSystemWatcher>
#include <QLocalServer>
#include <QString>
#include <functional>
#include <optional>

#include "platform/posix/FileDescriptor.h"

/// Sees to it that a user runs one recorder at most, and lets a second start hand it a hot key.
class CSingleInstance {
public:
    CSingleInstance();

    /// False when another recorder runs; that one has then been handed `hotKey` (8 for F8), or asked to
    /// come forward when it is 0, and has answered. One that holds the lock but does not answer has hung,
    /// and this one takes its place.
    [[nodiscard]] bool Claim(int hotKey);
    /// The process of the hung recorder whose place Claim() took.
    std::optional<int> ReplacedProcess() const { return m_replaced; }

    /// With the hot key that a second start names, or 0 when it names none.
    void OnSecondStart(const std::function<void(int hotKey)>& handle);
    /// Whether a later start has taken our place, as it does while we stand still. Any thread.
    [[nodiscard]] bool IsReplaced() const;
    /// Called once we find that we have been replaced, on going on.
    void OnReplaced(const std::function<void()>& leave);

private:
    QString m_lockPath;
    QString m_socketPath;
    /// Unlike the socket's file, the lock ends with the process however that ends. The file holds the
    /// number of its process.
    CFileDescriptor m_lock;
    std::optional<int> m_replaced;
    QLocalServer m_server;
    QFileSystemWatcher m_watcher;
};
