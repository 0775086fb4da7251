// The built library, loaded by name, on real sockets.
#include <gmock/gmock.h>
#include <netinet/in.h>

#include <QApplication>
#include <QMessageBox>
#include <QPainter>
#include <sstream>

#include "platform/posix/FileDescriptor.h"
#include "shared/ByteWriter.h"
#include "tests/support/programme/FlvProgramme.h"
#include "tests/support/programme/ProgrammeServer.h"
#include "tests/support/programme/ProgrammeTool.h"
#include "tests/support/programme/QuelmLibrary.h"

namespace {

// The way that SetUp() leaves open between the processes; each test of the fixture runs once for
// either.
enum class Road { kTcp, kTunnel };

/// Server, source and viewers are processes of their own.
struct Processes : testing::TestWithParam<Road> {
    void SetUp() override {
        // Two seconds at 15 frames a second make 30 frames, with at most 15 from one key frame to
        // the next.
        const Outcome made = Execute({"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                                      "testsrc2=s=160x120:r=15:d=2", "-g", "15", "-b:v", "200k", movie});
        ASSERT_EQ(made.exitCode, 0) << made.errors;
        ASSERT_TRUE(server.WaitFor("listening"));
        // The other road is blocked.
        const char* rule = GetParam() == Road::kTunnel ? "tcp flags == syn reject with tcp reset"
                                                       : "udp dport 9032 accept; udp sport != 9032 drop";
        // The flush drops whatever rules the machine had, including those of the previous test,
        // which would otherwise keep its road blocked too. Nothing takes the new rules away
        // afterwards, so run this only where the firewall may be replaced. For TCP, only UDP to or
        // from port 9032 gets through; for the tunnel, the opening packet of any TCP connection is
        // answered with a reset.
        const Outcome blocked = Execute(
            {"nft",
             std::string("flush ruleset; table ip test { chain out { type filter hook output priority 0; ") +
                 rule + "; }; }"});
        ASSERT_EQ(blocked.exitCode, 0) << blocked.errors;
    }

    Command Watching(const std::string& name) const {
        return {"--folder", folder.Path(), "--out", folder / name};
    }

    // The order matters: `movie` is a path inside `folder`, and the server, declared last, is gone
    // before the folder is.
    CTempDir folder;
    std::string movie = folder / "movie.flv";
    CProgrammeTool server{"programme-server"};
};

TEST_P(Processes, ALiveProgrammeArrivesUnchanged) {
    const CProgrammeTool source("broadcaster", {"--live", movie});
    ASSERT_TRUE(server.WaitFor("on air"));
    const FlvProgramme programme = MakeFlvProgramme(ReadFile(movie)).value_or(FlvProgramme{});
    // The broadcaster repeats the movie, so one round is all its pieces in order, without the
    // header frame.
    Bytes round;
    for (const FlvProgramme::Piece& piece : programme.pieces) CByteWriter(round).Append(piece.frames);

    CProgrammeTool viewer("viewer", Watching("live"));
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(folder / "live").size() > round.size(); }))
        << viewer.Output();
    // The viewer has to treat the signal as a request to leave: it exits with 0, and the server
    // hears of it.
    viewer.Process().Kill(SIGTERM);
    EXPECT_EQ(viewer.Process().Wait(), 0);
    EXPECT_TRUE(server.WaitFor("2: left"));

    const Bytes received = ReadFile(folder / "live");
    ASSERT_TRUE(AsText(received).starts_with(AsText(programme.headerFrame)));
    const std::string_view stream = AsText(received).substr(programme.headerFrame.size());
    // A viewer may join anywhere in a round. The expected stream is therefore repeated until it is
    // two rounds longer than what was received, so that a run starting late in the first round
    // still fits in.
    std::string published(AsText(programme.headerFrame));
    while (published.size() < stream.size() + 2 * round.size()) published += AsText(round);
    EXPECT_NE(published.find(stream), std::string::npos);
}

TEST_P(Processes, AFileArrivesByteForByte) {
    const CProgrammeTool source("broadcaster", {"--file", movie});
    ASSERT_TRUE(server.WaitFor("on air"));
    CProgrammeTool first("viewer", Watching("first"));
    CProgrammeTool second("viewer", Watching("second"));
    // Waiting for both to exit comes before the files are compared, since they are complete only
    // then.
    for (CProgrammeTool* viewer : {&first, &second}) {
        EXPECT_EQ(viewer->Process().Wait(), 0);
        EXPECT_EQ(viewer->Output(), "登陆成功\nStart File\nEnd File\n");
    }
    EXPECT_TRUE(ReadFile(folder / "first") == ReadFile(movie));
    EXPECT_TRUE(ReadFile(folder / "second") == ReadFile(movie));
}

INSTANTIATE_TEST_SUITE_P(Quelm, Processes, testing::Values(Road::kTcp, Road::kTunnel),
                         [](const auto& road) { return road.param == Road::kTcp ? "Tcp" : "Tunnel"; });

TEST(QuelmLibrary, ExportsItsThirteenFunctionsAndNothingElse) {
    const std::string library = BIN_DIR "/Talvin/web/Quelm.so";
    // The -j option prints bare names, one to a line. The match is exact, so a symbol that slips
    // out of the library fails the test just as a missing function does.
    std::istringstream symbols(Execute({"nm", "-D", "--defined-only", "-j", library}).out);
    const std::vector<std::string> names{std::istream_iterator<std::string>(symbols), {}};
    EXPECT_THAT(names, testing::UnorderedElementsAre("QLMLogin", "QLMInit", "QLMState", "QLMGetStatues",
                                                     "QLMStart", "QLMendData", "QLMReadData", "QLMSeekFile",
                                                     "QLMFormat", "QLMGetConnectCount", "QLMGetConnectInfo",
                                                     "QLMShowFile", "QLMStop"));
}

/// A session in this process, in a host with windows.
struct QuelmWindows : testing::Test {
    static constexpr std::uint16_t kTcpPort = 8000;

    // This runs before the members are destroyed, so the session is stopped while the application
    // still exists.
    ~QuelmWindows() override { QUELM(QLMStop)(session); }

    // Events are processed before each check, because the session's windows live in this thread
    // and need its event loop to get anything done.
    static bool PumpUntil(const std::function<bool()>& condition) {
        return WaitUntil([&] { return QApplication::processEvents(), condition(); });
    }

    std::array<const char*, 3> arguments{"test", "-platform", "offscreen"};
    // QApplication keeps a reference to the count and uses the argument array for as long as it
    // lives, so both are members declared before it. The session comes last, because it needs the
    // application.
    int argumentCount = arguments.size();
    QApplication application{argumentCount, const_cast<char**>(arguments.data())};
    SessionHandle session = QUELM(QLMLogin)("127.0.0.1", kProgrammeServerPort, 1, kTcpPort, "", 0);
};

TEST_F(QuelmWindows, TheMapIsPaintedOrLentAsAWidget) {
    // The alpha of qRgb() is 255, as it is for pixels of a Format_RGB32 image, so whole values can
    // be compared.
    constexpr QRgb kDownloaded = qRgb(50, 50, 255);
    const QLMRect rect{.left = 10, .top = 5, .right = 310, .bottom = 35};
    QImage image(320, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    EXPECT_EQ(QUELM(QLMShowFile)(session, nullptr, &rect, &painter), 1);
    // Right and bottom lie outside the rectangle: 309 and 34 are still painted, 310 and 35 are
    // not. The widget below is therefore 300 by 30.
    for (const auto& [x, y, inside] :
         {std::tuple{10, 5, true}, {309, 34, true}, {310, 34, false}, {309, 35, false}})
        EXPECT_EQ(image.pixel(x, y) == kDownloaded, inside) << x << ',' << y;

    auto parent = std::make_unique<QWidget>();
    QUELM(QLMShowFile)(session, parent.get(), &rect, nullptr);
    auto* map = parent->findChild<QWidget*>();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->geometry(), QRect(10, 5, 300, 30));
    const QImage shown = map->grab().toImage();
    EXPECT_EQ(shown.pixel(13, 29), kDownloaded);
    EXPECT_EQ(shown.pixel(14, 29), qRgb(0, 0, 0)) << "the first tick";

    // With neither a parent nor a painter, the call takes the widget back.
    QUELM(QLMShowFile)(session, nullptr, &rect, nullptr);
    EXPECT_EQ(parent->findChild<QWidget*>(), nullptr);
    // Qt deletes children along with their parent, so the map disappears without the session being
    // asked, and the fixture's destructor stops the session after that.
    QUELM(QLMShowFile)(session, parent.get(), &rect, nullptr);
    parent.reset();  // The session must get over that.
}

TEST_F(QuelmWindows, OversizedPacketsBringUpOneBoxThatHoldsNothingUp) {
    const sockaddr_in address{
        .sin_family = AF_INET, .sin_port = htons(kTcpPort), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    // Three peers offend one after the other, and each must be cut off even though the box from
    // the first is already up.
    for (int peer = 0; peer < 3; ++peer) {
        const CFileDescriptor connection(socket(AF_INET, SOCK_STREAM, 0));
        ASSERT_EQ(connect(connection.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        ASSERT_EQ(write(connection.Get(), "\x1C\xB3\xFF\xFF", 4), 4);
        char byte = 0;
        // A blocking recv() would stop this thread from processing events. Without blocking it
        // returns -1 while nothing has come, and 0 once the session has closed the connection.
        ASSERT_TRUE(PumpUntil([&] { return recv(connection.Get(), &byte, 1, MSG_DONTWAIT) == 0; }));
    }
    ASSERT_EQ(QApplication::topLevelWidgets().size(), 1);
    const auto* box = qobject_cast<QMessageBox*>(QApplication::topLevelWidgets().front());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "意外网络数据包，程序无法继续运行！");
    EXPECT_FALSE(box->isModal());
}

}  // namespace
