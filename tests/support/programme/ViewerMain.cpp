// viewer: the least that a host does. It writes all that it reads into a file, and ends with the programme.
#include <QDir>
#include <array>

#include "tests/support/programme/QuelmLibrary.h"
#include "tests/support/programme/Tool.h"

namespace {

// As often as the player reads.
constexpr int kPeriodMs = 100;

class CViewer {
public:
    // The callback refers to this viewer, and m_out is set before the session is made.
    CViewer(const QCommandLineParser& options, QFile& out)
        : m_out(out), m_session(options, false, [this](const std::string& status) { OnStatus(status); }) {
        QUELM(QLMendData)
        (m_session.Handle(), qPrintable(options.value("folder") + '/'), 0, QLM_FOLDER_TEMPORARY);
    }

    // Reads until nothing is left for now. Each piece is written out before a second read, without
    // a buffer, passes over the same count. The first piece after "Start File" goes without that
    // second read if m_bHeaderNext was set.
    void Pump() {
        while (m_bStarted) {
            const int count =
                QUELM(QLMReadData)(m_session.Handle(), m_buffer.data(), static_cast<int>(m_buffer.size()));
            // A negative count is the normal end and gives exit code 0. Zero only means waiting
            // for the next timer tick.
            if (count < 0) return QCoreApplication::quit();
            if (count == 0) return;
            m_out.write(m_buffer.data(), count);
            if (!std::exchange(m_bHeaderNext, false)) QUELM(QLMReadData)(m_session.Handle(), nullptr, count);
        }
    }

private:
    // Moves the session along: a successful login asks for the programme, and "Start File" lets
    // Pump() read. "End File" changes nothing, because Pump() goes on until the read itself
    // reports the end. Whatever else is said ends the program with a failure.
    void OnStatus(const std::string& status) {
        if (status.starts_with("登陆成功")) {
            QUELM(QLMStart)(m_session.Handle(), 0);
        } else if (status == "Start File") {
            m_bStarted = true;
            m_bHeaderNext = QUELM(QLMSeekFile)(m_session.Handle(), 0, QLM_SEEK_TOTAL) < 0;
        } else if (status != "End File") {
            QCoreApplication::exit(EXIT_FAILURE);
        }
    }

    QFile& m_out;
    CToolSession m_session;
    std::array<char, QLM_MAX_STREAM_HEADER> m_buffer{};
    bool m_bStarted = false;
    bool m_bHeaderNext = false;
};

}  // namespace

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    QCommandLineParser options;
    AddLoginOptions(options);
    options.addOptions({{"out", "Write the programme here.", "path"},
                        {"folder", "For temporary files.", "path", QDir::tempPath()}});
    options.process(application);
    QFile out(options.value("out"));
    if (!options.isSet("out") || !out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        options.showHelp(EXIT_FAILURE);

    // Made after the file and so destroyed before it, since the viewer writes through a reference.
    CViewer viewer(options, out);
    return RunUntilStopped(kPeriodMs, [&] { viewer.Pump(); });
}
