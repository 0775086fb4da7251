// broadcaster: publishes an FLV file as a live programme, round and round, or any file on demand.
#include <QElapsedTimer>
#include <QFileInfo>

#include "shared/CodePage.h"
#include "tests/support/programme/FlvProgramme.h"
#include "tests/support/programme/QuelmLibrary.h"
#include "tests/support/programme/Tool.h"

namespace {

constexpr int kPeriodMs = 20;

// Plays a programme's pieces in an endless loop against a clock that starts once the login has
// succeeded. OnStatus starts that clock; until then PublishWhatIsDue finds it invalid and sends
// nothing.
class CLiveBroadcast {
public:
    CLiveBroadcast(const QCommandLineParser& options, FlvProgramme programme)
        : m_programme(std::move(programme)),
          m_session(options, true, [this](const std::string& status) { OnStatus(status); }) {}

    void PublishWhatIsDue() {
        // Catches up on everything that has fallen due, since one tick may cover several pieces.
        // The round's start moves on by the programme's length at each wrap, so timer delays do
        // not add up: with rounds of 10,001 ms, a piece due at 100 is due at 10,101 in the second
        // round.
        while (m_onAir.isValid() && m_onAir.elapsed() >= m_roundStartMs + m_programme.pieces[m_next].dueMs) {
            Publish(m_programme.pieces[m_next].frames, m_programme.pieces[m_next].key);
            m_next = (m_next + 1) % m_programme.pieces.size();
            if (m_next == 0) m_roundStartMs += m_programme.durationMs;
        }
    }

private:
    void OnStatus(const std::string& status) {
        // A line break marks a chat line, not a login result. This has to be tested first, or a
        // chat line would end the program as a failed login.
        if (status.find('\n') != std::string::npos)
            return Publish(MakeChatFrame(ToCodePage936(status)), false);
        if (!status.starts_with("登陆成功")) return QCoreApplication::exit(EXIT_FAILURE);
        const Bytes& header = m_programme.headerFrame;
        QUELM(QLMStart)(m_session.Handle(), m_programme.kilobitsPerSecond);
        QUELM(QLMFormat)(m_session.Handle(), header.data(), static_cast<int>(header.size()));
        m_onAir.start();
    }

    void Publish(ByteView frames, bool key) {
        QUELM(QLMendData)
        (m_session.Handle(), frames.data(), static_cast<int>(frames.size()),
         key ? QLM_DATA_KEY_FRAME : QLM_DATA_PLAIN);
    }

    FlvProgramme m_programme;
    CToolSession m_session;
    QElapsedTimer m_onAir;
    qint64 m_roundStartMs = 0;
    std::size_t m_next = 0;
};

int BroadcastLive(const QCommandLineParser& options) {
    QFile file(options.value("live"));
    const std::string contents = file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "";
    auto programme = MakeFlvProgramme(AsBytes(contents));
    if (!programme) {
        Say("not an FLV file with pictures");
        return EXIT_FAILURE;
    }
    CLiveBroadcast broadcast(options, std::move(*programme));
    return RunUntilStopped(kPeriodMs, [&] { broadcast.PublishWhatIsDue(); });
}

int PublishFile(const QCommandLineParser& options) {
    const QFileInfo file(options.value("file"));
    // QLMStart gets the address of these characters as an integer. Declared before the session,
    // the string outlives it.
    const std::string name = ToCodePage936(file.fileName().toStdString());
    const CToolSession session(options, true, [&](const std::string& status) {
        if (status.find('\n') != std::string::npos) return;
        if (!status.starts_with("登陆成功")) return QCoreApplication::exit(EXIT_FAILURE);
        QUELM(QLMendData)(session.Handle(), qPrintable(file.absolutePath() + '/'), 0, QLM_FOLDER_NAMED);
        QUELM(QLMStart)(session.Handle(), reinterpret_cast<intptr_t>(name.c_str()));
        // A positive result from this read of no bytes is taken to mean that the file is open.
        if (QUELM(QLMReadData)(session.Handle(), nullptr, 0) > 0) return;
        Say("the file cannot be opened");
        QCoreApplication::exit(EXIT_FAILURE);
    });
    return RunUntilStopped(kPeriodMs, [] {});
}

}  // namespace

int main(int argc, char** argv) {
    const QCoreApplication application(argc, argv);
    QCommandLineParser options;
    AddLoginOptions(options);
    options.addOptions(
        {{"live", "Broadcast this FLV file.", "path"}, {"file", "Offer this file on demand.", "path"}});
    options.process(application);
    // Equal means that both modes or neither were given; exactly one is required.
    if (options.isSet("live") == options.isSet("file")) options.showHelp(EXIT_FAILURE);
    return options.isSet("live") ? BroadcastLive(options) : PublishFile(options);
}
