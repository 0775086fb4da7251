#include "recorder/app/ExitSignals.h"

#include <sys/eventfd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>

void ExitEventLoopOnSignals() {
    static const int asked = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    auto* notifier = new QSocketNotifier(asked, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [] { QCoreApplication::exit(); });
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
        std::signal(number, [](int) { eventfd_write(asked, 1); });
    // A file that outgrows the user's limit is a failed write, not the end of the process.
    std::signal(SIGXFSZ, SIG_IGN);
}
