#pragma once

#include <QLocalServer>
#include <functional>

#include "platform/posix/FileDescriptor.h"

/// Sees to it that a user runs one recorder at most.
class CSingleInstance {
public:
    /// False when another recorder runs; that one has then been asked to come forward, and has answered.
    /// One that holds the lock but does not answer has hung, and this one takes its place.
    [[nodiscard]] bool Claim();
    void OnSecondStart(const std::function<void()>& comeForward);

private:
    /// Unlike the socket's file, the lock ends with the process however that ends.
    CFileDescriptor m_lock;
    QLocalServer m_server;
};
