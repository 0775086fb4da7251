#pragma once

// What the three programs of this folder have in common.

#include <QCommandLineParser>
#include <functional>
#include <string>

#include "p2p/Quelm.h"

/// Prints a line of code page 936 as UTF-8, at once.
void Say(const std::string& line);

/// Runs the event loop, with a periodic job, until the program is told to end or ends itself.
int RunUntilStopped(int periodMs, const std::function<void()>& job);

/// Adds --server, --port, --channel and --account.
void AddLoginOptions(QCommandLineParser& options);

/// A session of the loaded library; it says each status, and is stopped with this object.
class CToolSession {
public:
    using StatusHandler = std::function<void(const std::string& utf8Status)>;

    CToolSession(const QCommandLineParser& options, bool source, StatusHandler onStatus);
    CToolSession(const CToolSession&) = delete;
    CToolSession& operator=(const CToolSession&) = delete;
    ~CToolSession();

    SessionHandle Handle() const { return m_handle; }

private:
    static void OnStatus(const char* text, void* self);

    SessionHandle m_handle;
    StatusHandler m_onStatus;
};
