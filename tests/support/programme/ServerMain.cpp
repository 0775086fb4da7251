// programme-server: prints "listening", and then what happens, until it is ended.
#include "p2p/host/BsdNetwork.h"
#include "p2p/host/QtTimers.h"
#include "platform/posix/SystemClock.h"
#include "shared/CodePage.h"
#include "tests/support/programme/ProgrammeServer.h"
#include "tests/support/programme/Tool.h"

namespace {

ServerOptions ReadOptions() {
    ServerOptions options{.log = Say};
    QCommandLineParser given;
    given.addHelpOption();
    given.addOptions({{"host", "What sessions call this server.", "host", options.host.c_str()},
                      {"port", "The UDP port.", "port", QString::number(options.port)},
                      {"password", "What viewers must give as their account.", "text"},
                      {"max-viewers", "For each programme.", "count", QString::number(options.maxViewers)},
                      {"refuse", "Refuse every viewer for this reason.", "number"},
                      {"refusal-text", "The text that goes with reason 5.", "text"}});
    given.process(QCoreApplication::arguments());

    options.host = given.value("host").toStdString();
    options.port = given.value("port").toUShort();
    options.password = ToCodePage936(given.value("password").toStdString());
    options.maxViewers = given.value("max-viewers").toUInt();
    if (given.isSet("refuse")) options.refusal = given.value("refuse").toUInt();
    options.refusalText = ToCodePage936(given.value("refusal-text").toStdString());
    if (options.host.empty()) given.showHelp(EXIT_FAILURE);
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    const CSystemClock clock;
    CQtTimers timers;
    CBsdNetwork network;
    const CProgrammeServer server(clock, timers, network, ReadOptions());
    Say(server.IsListening() ? "listening" : "the port is taken");
    return server.IsListening() ? RunUntilStopped(100, [] {}) : EXIT_FAILURE;
}
