/*
 * Tests on-demand playing from the typed address to the bytes that a web client gets. A local TCP
 * server on port 9000 plays the programme server and answers with hex frames, the fake Quelm then
 * supplies the file, and curl or CWebDownload fetches it from port 9882. A test must answer the
 * address request before it can report a login, as the session exists only after that reply.
 */
#include <QTcpServer>

#include "player/live/rtmp/Loopback.h"
#include "player/ondemand/WebDownload.h"
#include "tests/player/programme/ProgrammeFixture.h"
#include "tests/support/live/Conversation.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

constexpr std::uint16_t kWebPort = 9882;
// After the two type bytes comes the body's length, low byte first: 0900 is 9, the length of
// tv:9000/7.
constexpr auto kAddressReply = "7f f1 0900 74763a393030302f37";  // tv:9000/7

// The period of 251 divides no power of two, and each block of 4096 adds one more, so a block that
// is lost, repeated or moved changes the bytes. Byte 4096, for example, is 80 + 1 = 81.
Bytes Pattern(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i % 251 + i / 4096);
    return bytes;
}

struct OnDemand : ProgrammeFixture {
    OnDemand() { server.listen(QHostAddress::LocalHost, 9000); }

    /// Plays the programme server, and returns the request that it got.
    Bytes Request(const QString& name, const char* replyHex) {
        control.OpenProgramAddress("127.0.0.1:9000/" + name);
        return Answer(replyHex);
    }

    /// The programme server's part in the next request.
    Bytes Answer(const char* replyHex) {
        // The control connects from this same thread's event loop, so waiting has to go through
        // RunUntil, which keeps Qt's events moving.
        EXPECT_TRUE(RunUntil([&] { return server.hasPendingConnections(); }));
        QTcpSocket* socket = server.nextPendingConnection();
        EXPECT_TRUE(RunUntil([&] { return socket->bytesAvailable() > 0; }));
        const QByteArray request = socket->readAll();
        socket->write(QByteArray::fromHex(replyHex));
        // Qt sends what is still to be written before it closes, so the reply arrives whole and is
        // followed by the end of the connection.
        socket->disconnectFromHost();
        return {request.begin(), request.end()};
    }

    void Play(const QString& name, Bytes file) {
        Request(name, kAddressReply);
        // Report needs the callback that the login registers, so the login has to be under way
        // first.
        ASSERT_TRUE(RunUntilStatus("连接..."));
        quelm.isFile = true;
        // The file must be in place before the reports below, since they may set off reads at
        // once.
        quelm.data = std::move(file);
        quelm.Report("登陆成功");
        quelm.Report("Start File");
    }

    /// The page's address of the file that plays, from behind the port.
    std::string PagePath() const { return "aaa.flv?key=" + keys.back(); }

    /// Empty when the server closes without an answer.
    Bytes Curl(const std::string& path) {
        // Otherwise a request that gets no answer would seem to return the body of the one before.
        std::filesystem::remove(exeDir / "body");
        // The path is sent with its dots as they are, since curl would otherwise resolve ../
        // itself and the server would never see it.
        CProcess curl({"curl", "-s", "--noproxy", "*", "--path-as-is", "-D", exeDir / "header", "-o",
                       exeDir / "body", "http://127.0.0.1:9882/" + path});
        EXPECT_TRUE(RunUntil([&] { return !curl.IsRunning(); }));
        return ReadFile(exeDir / "body");
    }

    QTcpServer server;
};

TEST_F(OnDemand, TheRequestBringsTheAddressOfTheFile) {
    // Two frames of other types, with bodies of one byte and none, come before the reply and must
    // be passed over.
    const std::string strangers = "1c f1 0100 00  7f 01 0000";
    // The name travels in code page 936 with a closing zero: two bytes for 课, four for .flv and
    // one for the zero make the length 7.
    EXPECT_EQ(Request("课.flv", (strangers + kAddressReply).c_str()), FromHex("7f f1 0700 bfce 2e666c76 00"));
    ASSERT_TRUE(RunUntilStatus("连接..."));
    EXPECT_THAT(statuses, ElementsAre("连接服务器...", "查找文件", "登录p2p", "连接..."));
    EXPECT_EQ(current, "tv:9000/7");
    EXPECT_EQ(info.address.toStdString(), "127.0.0.1:9000/课.flv");
}

TEST_F(OnDemand, AReplyThatNamesAnotherFileIsFollowedToItsEnd) {
    constexpr auto kOtherFile = "7f f1 1900 3132372e302e302e313a393030302f6f746865722e666c7600";
    const std::pair<const char*, Texts> lastReplies[] = {{kAddressReply, {"登录p2p", "连接..."}},
                                                         {"7f f2 0000", {"无此文件"}}};
    for (const auto& [reply, end] : lastReplies) {
        statuses.clear();
        Request("lesson.flv", kOtherFile);
        EXPECT_EQ(Answer(reply), FromHex("7f f1 0a00 6f746865722e666c76 00"));
        ASSERT_TRUE(RunUntilStatus(end.back()));
        // The text 登录p2p shows even when the reply turns out to name another file, and the search
        // then starts over with 连接服务器...
        Texts expected = {"连接服务器...", "查找文件", "登录p2p", "连接服务器...", "查找文件"};
        expected.insert(expected.end(), end.begin(), end.end());
        EXPECT_EQ(statuses, expected);
        if (end.back() == "连接...") {
            EXPECT_EQ(info.address.toStdString(), "127.0.0.1:9000/other.flv");
        }
    }
}

TEST_F(OnDemand, AServerThatAlwaysNamesAnotherFileIsFollowedOnlyAFewTimes) {
    const auto nextFile = [](int number) {
        const std::string name = "127.0.0.1:9000/loop" + std::to_string(number) + ".flv";
        // The closing zero counts towards the length, which is 25 for a number of one digit and so
        // fits in the low byte.
        const QByteArray body = QByteArray::fromStdString(name) + '\0';
        return (QByteArray::fromHex("7ff1") + QByteArray(1, char(body.size())) + QByteArray(1, '\0') + body)
            .toHex()
            .toStdString();
    };
    Request("lesson.flv", nextFile(1).c_str());
    int requests = 1;
    // The limit of 10 ends the test even if the control would follow for ever. The wait ends on
    // either a new connection or the final text, and the last condition tells which it was.
    while (requests < 10 &&
           RunUntil([&] { return server.hasPendingConnections() || statuses.back() == "文件转向过多"; }) &&
           server.hasPendingConnections())
        Answer(nextFile(++requests).c_str());
    // The request that was typed and four that followed replies; the fifth reply is not followed.
    EXPECT_EQ(requests, 5);
    EXPECT_EQ(statuses.back(), "文件转向过多");
    EXPECT_THAT(quelm.calls, testing::IsEmpty());
    // A request of the user's own counts from the start again.
    Request("lesson.flv", kAddressReply);
    EXPECT_TRUE(RunUntilStatus("连接..."));
}

TEST_F(OnDemand, ARequestThatFailsLeavesItsTextAndNoSession) {
    // The last two replies are cut short by the close: one promises 9 bytes and brings 2, the
    // other promises 0x9FFD, or 40957, and brings none.
    const std::pair<const char*, const char*> replies[] = {{"7f f0 0000", "点播超额"},
                                                           {"7f f2 0000", "无此文件"},
                                                           {"7f f1 0900 7476", "连接断开"},
                                                           {"7f f1 fd9f", "连接断开"}};
    for (const auto& [reply, status] : replies) {
        Request("lesson.flv", reply);
        EXPECT_TRUE(RunUntilStatus(status)) << reply;
    }
    // With nobody listening on the port the connection itself fails, which has a text of its own.
    server.close();
    control.OpenProgramAddress("127.0.0.1:9000/lesson.flv");
    EXPECT_TRUE(RunUntilStatus("连接失败,等待重试!"));
    // The messages gather over all five attempts, so just one of them may raise this box.
    EXPECT_THAT(messages, ElementsAre("意外网络数据包，程序无法继续运行！"));
    EXPECT_THAT(quelm.calls, testing::IsEmpty());
}

TEST_F(OnDemand, CurlGetsEachFileByteForByteFromTheSamePort) {
    for (const std::size_t size : {1'000'003, 100}) {
        Play("lesson.flv", Pattern(size));
        EXPECT_EQ(Curl(PagePath()), quelm.data);
        // The name is matched without regard to case, and the key is found behind another
        // parameter.
        EXPECT_EQ(Curl("AAA.FLV?start=0&key=" + keys.back()), quelm.data);
    }
    EXPECT_THAT(shown, ElementsAre("map", "file 9882", "map", "file 9882"));
    // Four downloads but two keys: a key belongs to one playing of a file and serves repeated
    // requests.
    ASSERT_EQ(keys.size(), 2);
    EXPECT_THAT(keys[0], testing::MatchesRegex("[0-9a-f]{32}"));
    EXPECT_NE(keys[0], keys[1]);
    EXPECT_EQ(statuses.back(), "开始播放");
    // The fake gives this name to a read of length 0, and the control shows it in place of a bit
    // rate.
    EXPECT_EQ(info.bitRate.toStdString(), "tv:9000/lesson");
    // These are the headers of the last download, hence the length of 100.
    EXPECT_THAT(std::string(AsText(ReadFile(exeDir / "header"))),
                testing::MatchesRegex(
                    "HTTP/1.1 200 OK\r\nDate: [A-Z][a-z]{2}, [0-9]{2} [A-Z][a-z]{2} [0-9 :]{13} GMT\r\n"
                    "Server: Apache\r\nContent-Length: 100\r\nConnection: close\r\n"
                    "Content-Type: application/octet-stream\r\nContent-Type: text/html\r\n\r\n"));
    EXPECT_THAT(Execute({"ss", "-Hltn"}).out, HasSubstr("127.0.0.1:9882"));
}

TEST_F(OnDemand, ThePlayersOwnDownloadCanBeReadAnywhere) {
    Play("lesson.flv", Pattern(500'000));
    const CWebDownload download(kWebPort, QByteArray::fromStdString("/" + PagePath()));
    Bytes tail(1000);
    // Read is tried again until the whole tail is there; 499,000 + 1000 is exactly the end of the
    // file.
    ASSERT_TRUE(RunUntil([&] { return download.Read(499'000, tail) == tail.size(); }));
    EXPECT_EQ(download.Size(), 500'000);
    EXPECT_EQ(tail, Bytes(quelm.data.end() - 1000, quelm.data.end()));
}

TEST_F(OnDemand, OnlySmallPlayerFilesAreHandedOut) {
    Play("lesson.flv", Pattern(100));
    // One byte below the limit: 40,959 bytes are handed out, while the 40,960 further down are
    // refused.
    WriteFile(exeDir / "zuvoplayer.htm", Pattern(40'959));
    EXPECT_EQ(Curl("ZuvoPlayer.HTM?x=1"), Pattern(40'959));
    // The file does not exist yet, and a missing one gets the same empty answer as one that is too
    // large.
    EXPECT_EQ(Curl("flvplayer.swf"), Bytes());
    WriteFile(exeDir / "flvplayer.swf", Pattern(40'960));
    EXPECT_EQ(Curl("flvplayer.swf"), Bytes());
}

// The frames of the programme server, and their alarm, have no place here.
TEST_F(OnDemand, GarbageAndAClientThatStopsReadingHoldNobodyUp) {
    Play("lesson.flv", Pattern(300'000));
    // None of these carries a key, and several never finish their request, so their connections
    // stay open beside the real download.
    const std::string inputs[] = {"GET /aaa.flv HTTP/1.0\r\n\r\n",
                                  "GET /.flv HTTP/1.0\r\n\r\n",
                                  "GET /../zuvoplayer.htm ",
                                  "GET /" + std::string(50'000, 'a'),
                                  "GET /" + std::string(41'000, 'a') + ".flv HTTP/1.0\r\n\r\n",
                                  "\x7f\xf1\xff\xff" + std::string(70'000, 'a'),
                                  "POST / HTTP/1.0"};
    std::vector<CFileDescriptor> clients;
    for (const std::string& input : inputs)
        SendAll(clients.emplace_back(ConnectToLoopback(kWebPort)), AsBytes(input));
    EXPECT_EQ(Curl(PagePath()), quelm.data);
    EXPECT_THAT(messages, testing::IsEmpty());

    control.Stop();
    // Stop comes first so that the connections are over, and each must then turn out to have
    // received nothing.
    for (std::size_t i = 0; i < clients.size(); ++i) EXPECT_EQ(Converse(clients[i], {}), Bytes()) << i;
}

// Any local program may ask; only the page knows the key, and the programme may need a password.
TEST_F(OnDemand, ARequestWithoutTheKeyGetsNoStreamAndTakesNothingFromThePage) {
    Play("lesson.flv", Pattern(100));
    const std::string oldKey = keys.back();
    Play("lesson.flv", Pattern(2'000'000));
    const std::string key = keys.back();
    const CWebDownload page(kWebPort, QByteArray::fromStdString("/" + PagePath()));
    // The page's download must have begun before the strangers ask, or there would be nothing for
    // them to disturb.
    ASSERT_TRUE(RunUntil([&] { return quelm.position > 0; }));

    std::string wrongKey = key;
    // Only the last digit differs, and it stays a hexadecimal digit, so a comparison of just the
    // beginning or the form would let it through.
    wrongKey.back() = wrongKey.back() == '0' ? '1' : '0';
    const std::string strangers[] = {"aaa.flv",
                                     "aaa.flv?key=",
                                     "aaa.flv?key=" + wrongKey,
                                     "aaa.flv?key=" + oldKey,
                                     "aaa.flv?key=" + key.substr(1),
                                     "aaa.flv?xkey=" + key,
                                     "../../etc/passwd.flv?key=" + wrongKey,
                                     key + ".flv"};
    std::vector<CFileDescriptor> clients;
    for (const std::string& path : strangers)
        SendAll(clients.emplace_back(ConnectToLoopback(kWebPort)),
                AsBytes("GET /" + path + " HTTP/1.0\r\n\r\n"));
    Bytes whole(quelm.data.size());
    ASSERT_TRUE(RunUntil([&] { return page.Read(0, whole) == whole.size(); }));
    EXPECT_EQ(whole, quelm.data);

    // A reload of the page's player asks again, with the key, and gets the file from its start.
    const CWebDownload reloaded(kWebPort, QByteArray::fromStdString("/aaa.flv?key=" + key + "&start=0"));
    ASSERT_TRUE(RunUntil([&] { return reloaded.Read(0, whole) == whole.size(); }));
    EXPECT_EQ(whole, quelm.data);
    control.Stop();
    for (std::size_t i = 0; i < clients.size(); ++i)
        EXPECT_EQ(Converse(clients[i], {}), Bytes()) << strangers[i];
}

TEST_F(OnDemand, AFileOfLessThanAHundredBytesStopsTheProgramme) {
    // One byte short of the smallest file that plays; the tests above play one of exactly 100.
    Play("lesson.flv", Pattern(99));
    EXPECT_TRUE(RunUntilStatus("停止"));
    EXPECT_THAT(shown, testing::IsEmpty());
}

TEST_F(OnDemand, AWmvFileGoesThroughItsReaderEvenAfterTheWebServerHasStarted) {
    Execute(
        {"ffmpeg", "-nostdin", "-f", "lavfi", "-i", "testsrc2=d=1", "-c:v", "wmv2", exeDir / "lesson.wmv"});
    // This first file starts the web server, so that the second one meets it already running.
    Play("lesson.flv", Pattern(100));
    Play("lesson.WMV", ReadFile(exeDir / "lesson.wmv"));
    quelm.Report("End File");
    // The position starts at -1 in the fixture, so any value from 0 up shows that the view was
    // told one.
    EXPECT_TRUE(RunUntil([&] { return filePosition >= 0; })) << "the reader never learnt the duration";
    EXPECT_EQ(statuses.back(), "等待继续");
    // The second file brings its map but no file entry, as it is not handed to the page.
    EXPECT_THAT(shown, ElementsAre("map", "file 9882", "map"));
}

}  // namespace
