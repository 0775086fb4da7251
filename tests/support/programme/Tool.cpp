/*
 * Gives the command-line tools their printing, their event loop and a session of the loaded
 * library. A CToolSession logs in, registers its callback and stops the session through exports
 * found by name; each status is printed first and then handed to the owner's handler. SIGINT and
 * SIGTERM end the loop normally, so that main() returns and its sessions are stopped by their
 * destructors.
 */
#include "tests/support/programme/Tool.h"

#include <QTimer>
#include <csignal>
#include <cstdio>

#include "shared/CodePage.h"
#include "tests/support/programme/Frames.h"
#include "tests/support/programme/ProgrammeServer.h"
#include "tests/support/programme/QuelmLibrary.h"

namespace {

constexpr int kMaxPeers = 10;

volatile std::sig_atomic_t g_toldToEnd = 0;

}  // namespace

void Say(const std::string& line) {
    std::puts(FromCodePage936(line).c_str());
    // Output that goes to a file is buffered in blocks, so without this a reader would see the
    // line late.
    std::fflush(stdout);
}

int RunUntilStopped(int periodMs, const std::function<void()>& job) {
    for (const int signal : {SIGINT, SIGTERM}) std::signal(signal, [](int) { g_toldToEnd = 1; });
    QTimer timer;
    // The handler only sets a flag, as little else is allowed inside a signal; the timer acts on
    // it.
    timer.callOnTimeout([&] { g_toldToEnd ? QCoreApplication::quit() : job(); });
    timer.start(periodMs);
    return QCoreApplication::exec();
}

void AddLoginOptions(QCommandLineParser& options) {
    options.addHelpOption();
    options.addOptions({{"server", "The programme server.", "host", "127.0.0.1"},
                        {"port", "The server's port.", "port", QString::number(kProgrammeServerPort)},
                        {"channel", "The programme's number.", "number", "1"},
                        {"account", "The password, or * for a relay.", "text"}});
}

CToolSession::CToolSession(const QCommandLineParser& options, bool source, StatusHandler onStatus)
    : m_handle(QUELM(QLMLogin)(qPrintable(options.value("server")), options.value("port").toInt(),
                               options.value("channel").toInt(), 0, qPrintable(options.value("account")),
                               source)),
      m_onStatus(std::move(onStatus)) {
    if (!m_handle) qFatal("The session's sockets cannot be opened.");
    QUELM(QLMInit)(m_handle, kFrameHeaderBytes, ClassifyBroadcastFrame, kMaxPeers);
    // The static callback finds its object through this pointer, so the object must stay where it
    // is.
    QUELM(QLMState)(m_handle, OnStatus, this);
}

CToolSession::~CToolSession() {
    QUELM(QLMStop)(m_handle);
}

void CToolSession::OnStatus(const char* text, void* self) {
    if (!text) return;
    Say(text);
    static_cast<CToolSession*>(self)->m_onStatus(FromCodePage936(text));
}
