/*
 * Tests HTTP requests and file uploads in records, first with the two reply readers alone, then
 * with a CTransferSocket talking to a QTcpServer on the loopback address. Both ends live in one
 * process: RunUntil turns the Qt event loop that drives them, and the socket's signals fill
 * m_states and m_progress. A test calls Start, takes the request with ReceiveUntil, answers with
 * ReplyAndClose and collects the states with Outcome. ReceiveUntil must come before ReplyAndClose,
 * because it sets the m_peer that the reply is written to.
 */
#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QTcpServer>

#include "shared/transfer/TransferSocket.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"

namespace {

using namespace std::string_literals;
using enum TransferState;
using testing::ElementsAre;

TEST(HttpReply, GivesTheSameBodyWhereverTheReplyIsSplit) {
    // The five bytes of the body contain a blank line themselves, so only the first blank line may
    // end the header.
    const std::string_view reply = "HTTP/1.0 200 OK\r\nContent-Length: 5\r\n\r\nh\r\n\r\n";
    // Split 0 starts with an empty piece, which must leave the reader Incomplete; the last split
    // holds back just the final byte.
    for (std::size_t split = 0; split < reply.size(); ++split) {
        CHttpReply reader;
        EXPECT_EQ(reader.Append(AsBytes(reply.substr(0, split))), ReplyStatus::Incomplete);
        EXPECT_EQ(reader.Append(AsBytes(reply.substr(split))), ReplyStatus::Complete);
        EXPECT_EQ(reader.Body(), "h\r\n\r\n");
    }
}

TEST(UploadReply, SkipsRecordsWhereverTheyAreSplit) {
    // A record is a mark, a type, a length with its low byte first, and the content. The first
    // one's four bytes of content look like a 1C 76 record, the kind that rejects an upload, so
    // content must be skipped by its length. 1C 74 completes the reply.
    const Bytes reply = FromHex("00 78 0400 1c760000  1c 78 0000  1c 74 0000");
    for (std::size_t split = 0; split < reply.size(); ++split) {
        CUploadReply reader;
        EXPECT_EQ(reader.Append(ByteView(reply).first(split)), ReplyStatus::Incomplete);
        EXPECT_EQ(reader.Append(ByteView(reply).subspan(split)), ReplyStatus::Complete);
    }
}

TEST(TransferAddress, ASlashStartsAPathOnlyFromTheEighthCharacter) {
    const TransferAddress page =
        TransferAddress::Parse("192.168.1.20:81/a/page.htm").value_or(TransferAddress());
    EXPECT_EQ(std::tie(page.host, page.port, page.path), std::tuple("192.168.1.20", 81, "a/page.htm"));
    // This slash is the seventh character, so there is no path, yet the port before it is still
    // read as 81.
    const TransferAddress upload = TransferAddress::Parse("a.b:81/x").value_or(TransferAddress());
    EXPECT_EQ(std::tie(upload.host, upload.port, upload.path), std::tuple("a.b", 81, std::nullopt));
    // Had parsing failed, `upload` would stand in with port 81, so 80 proves both the parse and
    // the default port.
    EXPECT_EQ(TransferAddress::Parse("localhost/").value_or(upload).port, 80);
    // 65617 is 65536 + 81 and would pass for port 81 if it were cut to 16 bits.
    EXPECT_FALSE(TransferAddress::Parse("localhost:65617/"));
}

class TransferSocket : public testing::Test {
protected:
    TransferSocket() {
        // Without a port number the system picks a free one, which serverPort then reports.
        m_server.listen(QHostAddress::LocalHost);
        m_host = "127.0.0.1:" + std::to_string(m_server.serverPort());
        QObject::connect(&m_socket, &CTransferSocket::Notified,
                         [this](TransferState state) { m_states.push_back(state); });
        QObject::connect(&m_socket, &CTransferSocket::Progressed,
                         [this](int percent) { m_progress.push_back(percent); });
    }

    static bool RunUntil(const std::function<bool()>& condition) {
        return WaitUntil([&] {
            // Many turns of the event loop before each look at the condition let a transfer of
            // many small steps get on between two looks.
            for (int pass = 0; pass < 50; ++pass) QCoreApplication::processEvents();
            return condition();
        });
    }

    /// Accepts the connection and returns what comes over it up to `ending`.
    std::string ReceiveUntil(std::string_view ending) {
        EXPECT_TRUE(RunUntil([&] { return m_server.hasPendingConnections(); }));
        // The server owns the returned socket, so m_peer is never deleted here; each call points
        // it at the newest connection.
        m_peer = m_server.nextPendingConnection();
        std::string received;
        EXPECT_TRUE(
            RunUntil([&] { return (received += m_peer->readAll().toStdString()).ends_with(ending); }));
        return received;
    }

    void ReplyAndClose(const std::string& reply) {
        m_peer->write(QByteArray::fromStdString(reply));
        // Qt closes only after the written bytes have been sent, so the reply is not cut off.
        m_peer->disconnectFromHost();
    }

    // Connected is only a beginning, so the wait goes on until another state follows it. Taking
    // the list leaves it empty for the next Start.
    std::vector<TransferState> Outcome() {
        EXPECT_TRUE(RunUntil([&] { return !m_states.empty() && m_states.back() != Connected; }));
        return std::exchange(m_states, {});
    }

    // QCoreApplication keeps a reference to the count, so the count must be declared first. The
    // application in turn stands before the server and the socket, which are built after it and
    // destroyed before it.
    int m_argumentCount = 0;
    QCoreApplication m_application{m_argumentCount, nullptr};
    QTcpServer m_server;
    QTcpSocket* m_peer = nullptr;
    std::string m_host;
    CTransferSocket m_socket;
    std::vector<TransferState> m_states;
    std::vector<int> m_progress;
    CTempDir m_folder;
};

// The s suffix keeps the two zero bytes, at which a plain literal would end.
const std::string kEndOfUpload = "\x1Cu\0\0"s;

TEST_F(TransferSocket, AsksForAPageInBothForms) {
    const std::string common =
        "GET /page.htm HTTP/1.0\r\nHost:" + m_host +
        "\r\nUser-Agent:Mozilla/4.0\r\nAccept: */*\r\nAccept-Language:cn\r\nConnection:close\r\n";
    ASSERT_TRUE(m_socket.Start(m_host + "/page.htm"));
    EXPECT_EQ(ReceiveUntil("\r\n\r\n\r\n"), common + "Content-Length:0\r\n\r\n\r\n");
    ASSERT_TRUE(m_socket.Start(m_host + "/page.htm", "a=1"));
    // The length counts "a=1" without the line break behind it. With no content that line break
    // still follows, hence the three in a row above.
    EXPECT_EQ(ReceiveUntil("a=1\r\n"), common + "Referer: localhost\r\nContent-Length:3\r\n\r\na=1\r\n");
}

TEST_F(TransferSocket, ReportsHowEachReplyEnds) {
    const std::string ok = "HTTP/1.0 200 OK\r\n";
    const std::string longest(CHttpReply::kMaxBytes, 'x');
    // "200 OK" counts only in the status line: a 404 without a length ends as ClosedByServer
    // whatever its body says. With a length a 404 is Complete too. A body cut short of its length
    // never is, and a body or header that grows beyond kMaxBytes fails.
    const struct {
        std::string reply;
        std::vector<TransferState> states;
        std::optional<std::string> body;
    } cases[] = {
        {ok + "Content-Length: 5\r\n\r\nhello", {Connected, Complete}, "hello"},
        {ok + "\r\nhello", {Connected, Complete, ClosedByServer}, "hello"},
        {ok + "Content-Length: 0\r\n\r\n", {Connected, Complete}, ""},
        {ok + "Content-Length: 64000\r\n\r\n" + longest, {Connected, Complete}, longest},
        {"HTTP/1.0 404 No\r\nContent-Length:2\r\n\r\nno", {Connected, Complete}, "no"},
        {"HTTP/1.0 404 No\r\n\r\n200 OK\r\n", {Connected, ClosedByServer}},
        {ok + "Content-Length: 50\r\n\r\n200 OK\r\n\r\ncut", {Connected, ClosedByServer}},
        {ok + "\r\n" + longest + 'x', {Connected, Failed}},
        {longest + longest, {Connected, Failed}},
    };
    for (const auto& [reply, states, body] : cases) {
        SCOPED_TRACE(reply.substr(0, 50));
        ASSERT_TRUE(m_socket.Start(m_host + "/"));
        ReceiveUntil("\r\n\r\n\r\n");
        ReplyAndClose(reply);
        EXPECT_EQ(Outcome(), states);
        // Cases that name no body leave it unchecked.
        EXPECT_TRUE(!body || m_socket.Body() == body);
    }
}

TEST_F(TransferSocket, RefusesWhatItCannotAskFor) {
    // An address without a path means an upload, which needs a file as the second argument.
    EXPECT_FALSE(m_socket.Start(m_host));
    EXPECT_FALSE(m_socket.Start(m_host + '/' + std::string(1000, 'p')));
    EXPECT_FALSE(m_socket.Start(m_host + '/', std::string(1000, 'b')));
    m_server.close();
    // Start succeeds although nobody listens any more; the refusal arrives later, as a state.
    ASSERT_TRUE(m_socket.Start(m_host + '/'));
    EXPECT_THAT(Outcome(), ElementsAre(NotConnected));
}

TEST_F(TransferSocket, UploadsAFileInRecords) {
    const std::string full(4096, 'a');
    const std::string rest(1808, 'b');
    WriteFile(m_folder / "图.jpg", AsBytes(full + full + rest));
    ASSERT_TRUE(m_socket.Start(m_host, (m_folder / "图.jpg").native()));
    const std::string fullRecord = "\x1Cu\x00\x10"s + full;
    // The name is sent in code page 936: two bytes for the character, four for ".jpg" and a zero
    // make the length 7. Lengths have their low byte first, so 4096 is 00 10 and 1808, or 0x0710,
    // is 10 07.
    EXPECT_EQ(ReceiveUntil(kEndOfUpload), "\x1Cs\x07\x00\xCD\xBC.jpg\0"s + fullRecord + fullRecord +
                                              "\x1Cu\x10\x07" + rest + kEndOfUpload);
    // The record of type x with one byte of content is passed over; the t record completes the
    // upload.
    ReplyAndClose("\x1Cx\1\0?\x1Ct\0\0"s);
    EXPECT_THAT(Outcome(), ElementsAre(Connected, Complete));
    EXPECT_THAT(m_progress, ElementsAre(100));
}

TEST_F(TransferSocket, ALargeUploadShowsProgressAndCanBeRejected) {
    WriteFile(m_folder / "a", Bytes(256 * 4096, 1));
    ASSERT_TRUE(m_socket.Start(m_host, (m_folder / "a").native()));
    // The name record takes 4 + 2 bytes, each of the 256 full records 4 + 4096, and the end record
    // 4. A file that is an exact multiple of 4096 gets no empty record of its own.
    EXPECT_EQ(ReceiveUntil(kEndOfUpload).size(), 6 + 256 * 4100 + 4);
    ReplyAndClose("\x1Cv\0\0"s);
    EXPECT_THAT(Outcome(), ElementsAre(Connected, Failed));
    ASSERT_GT(m_progress.size(), 5);
    EXPECT_TRUE(std::ranges::is_sorted(m_progress));
    // The rejection comes after everything was sent, so the progress is complete although the
    // upload fails.
    EXPECT_EQ(m_progress.back(), 100);
}

TEST_F(TransferSocket, AnUploadThatCannotBeSentFails) {
    // This file exists and can be read, so only the length of its name stands in the way.
    const std::filesystem::path longName = m_folder / std::string(196, 'n');
    WriteFile(longName, AsBytes("data"));
    for (const std::filesystem::path& file : {m_folder / "missing", m_folder.Path(), longName, {}}) {
        ASSERT_TRUE(m_socket.Start(m_host, file.native()));
        // Start accepts each of these, even the empty path; the file's trouble shows only once the
        // connection stands.
        EXPECT_THAT(Outcome(), ElementsAre(Connected, Failed)) << file;
    }
}

}  // namespace
