// programme-server: prints "listening", and then what happens, until it is ended.
#include "p2p/host/BsdNetwork.h"
#include "p2p/host/QtTimers.h"
#include "platform/posix/SystemClock.h"
#include "shared/CodePage.h"
#include "tests/support/programme/FileService.h"
#include "tests/support/programme/Tool.h"

namespace {

// The fields' own defaults also become the defaults of --host, --port and --max-viewers, so the
// help text shows what the server really uses.
ServerOptions ReadOptions(QCommandLineParser& given) {
    ServerOptions options{.log = Say};
    given.addHelpOption();
    given.addOptions({{"host", "What sessions call this server.", "host", options.host.c_str()},
                      {"port", "The UDP and TCP port.", "port", QString::number(options.port)},
                      {"password", "What viewers must give as their account.", "text"},
                      {"max-viewers", "For each programme.", "count", QString::number(options.maxViewers)},
                      {"refuse", "Refuse every viewer for this reason.", "number"},
                      {"refusal-text", "The text that goes with reason 5.", "text"},
                      {"uploads", "Where screenshots go; without it they are refused.", "folder"}});
    // This needs the application object, which main() makes first. process() ends the program
    // itself on --help or an unknown option.
    given.process(QCoreApplication::arguments());

    options.host = given.value("host").toStdString();
    options.port = given.value("port").toUShort();
    options.password = ToCodePage936(given.value("password").toStdString());
    options.maxViewers = given.value("max-viewers").toUInt();
    // Without --refuse the optional stays empty, which is not the same as a reason of 0.
    if (given.isSet("refuse")) options.refusal = given.value("refuse").toUInt();
    options.refusalText = ToCodePage936(given.value("refusal-text").toStdString());
    // Only an explicitly empty --host gets here, since leaving it out gives the default.
    // showHelp() does not return.
    if (options.host.empty()) given.showHelp(EXIT_FAILURE);
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    const CSystemClock clock;
    CQtTimers timers;
    CBsdNetwork network;
    QCommandLineParser given;
    const ServerOptions options = ReadOptions(given);
    // The server keeps a reference to the clock, so the clock is declared earlier and destroyed
    // later.
    const CProgrammeServer server(clock, timers, network, options);
    const CFileService files(network, server, options, given.value("uploads").toStdString());
    const bool isListening = server.IsListening() && files.IsListening();
    Say(isListening ? "listening" : "the port is taken");
    // The job is empty: the timer is there so that the loop notices a signal, within about 100 ms.
    return isListening ? RunUntilStopped(100, [] {}) : EXIT_FAILURE;
}
