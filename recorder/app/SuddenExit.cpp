#include "recorder/app/SuddenExit.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>

namespace {

std::function<void()> g_lastWill;

}  // namespace

void ExitEventLoopOnSignals() {
    static const int asked = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    auto* notifier = new QSocketNotifier(asked, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] { QCoreApplication::exit(); });
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        std::signal(number, [](int) { eventfd_write(asked, 1); });
    // A file that outgrows the user's limit or a server that has gone, is a failed write and not the
    // end of the process.
    for (const int number : {SIGXFSZ, SIGPIPE}) std::signal(number, SIG_IGN);
}

CLastWill::CLastWill(std::function<void()> action) {
    g_lastWill = std::move(action);
    std::atexit([] {
        if (!g_lastWill) return;
        g_lastWill();
        // Whatever else would be torn down belongs to a server that has gone, and might wait for it.
        std::fflush(nullptr);
        _exit(EXIT_FAILURE);
    });
}

CLastWill::~CLastWill() {
    g_lastWill = nullptr;
}
