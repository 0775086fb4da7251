/*
 * Talks to the RTMP server of a live relay over loopback sockets and compares its answers byte for
 * byte with messages built here. The string helpers nest: values go into a command's body and the
 * body into chunks, which the fixture sends after a handshake, stripping the server's own
 * handshake from the reply. Packets pushed before a client plays are waiting for it, but replacing
 * the relay drops them, so a test has to do that first. The last test plays the stream in other
 * RTMP programs as well.
 */
#include <gmock/gmock.h>

#include <sys/socket.h>

#include <bit>

#include "player/live/LiveRelay.h"
#include "player/live/LiveSource.h"
#include "player/live/rtmp/Loopback.h"
#include "player/live/rtmp/RtmpClient.h"
#include "shared/ByteReader.h"
#include "shared/ByteWriter.h"
#include "tests/support/Files.h"
#include "tests/support/Media.h"
#include "tests/support/Process.h"
#include "tests/support/live/Conversation.h"
#include "tests/support/live/LiveFrames.h"
#include "tests/support/live/TestProgramme.h"
#include "tests/support/programme/FlvProgramme.h"

namespace {

using std::string;
using testing::HasSubstr;

constexpr std::uint16_t kPort = 9882;
constexpr auto kAddress = "rtmp://127.0.0.1:9882/KZChat/local";

// The wire's bytes, written here without the code under test.

string Hex(std::string_view hex) {
    return string(AsText(FromHex(hex)));
}

string BigEndian(std::uint64_t value, std::size_t width) {
    Bytes bytes;
    CByteWriter(bytes).U64Be(value);
    // The low bytes are the last of the eight: 200 in a width of 3 skips five and leaves 00 00 c8.
    // A value too big for its width loses its high bytes.
    return string(AsText(bytes).substr(sizeof value - width));
}

string Name(const string& name) {
    return BigEndian(name.size(), 2) + name;
}

string Text(const string& text) {
    return '\x02' + Name(text);
}

string Number(double value) {
    // The marker has to be a char, because the literal "\0" would count as an empty string and add
    // nothing.
    return '\0' + BigEndian(std::bit_cast<std::uint64_t>(value), 8);
}

string Object(const std::vector<std::pair<string, string>>& properties) {
    string object = "\x03";
    // The properties keep the order they are given in, since the answers are compared as bytes.
    for (const auto& [name, value] : properties) object += Name(name) + value;
    return object + Hex("000009");
}

const string kNull = "\x05";

/// A message in chunks of 128 bytes. With a stream id its header has format 0, else format 1.
string Message(int chunkStream, char type, const string& body, std::optional<char> streamId = {},
               int time = 0) {
    // With a stream id, a body of 200 bytes on chunk stream 3 becomes 12 bytes of header, 128 of
    // body, one byte 0xC3 and the last 72. The chunk stream shares its byte with the two bits of
    // the format, so it has to stay below 64.
    string chunks =
        char(chunkStream | (streamId ? 0 : 0x40)) + BigEndian(time, 3) + BigEndian(body.size(), 3) + type;
    if (streamId) chunks += *streamId + Hex("000000");
    for (std::size_t at = 0; at < body.size(); at += 128)
        chunks += (at > 0 ? string(1, char(0xC0 | chunkStream)) : "") + body.substr(at, 128);
    return chunks;
}

string Call(const string& name, double transaction, const string& rest = kNull) {
    // The 0 at the end is a stream id and not a missing one, so a call has the full header.
    return Message(3, 20, Text(name) + Number(transaction) + rest, 0);
}

string Answer(double transaction, double number) {
    return Message(3, 20, Text("_result") + Number(transaction) + kNull + Number(number));
}

string OnText(const string& text) {
    return Message(4, 20, Text("onText") + Number(0) + kNull + Text(text));
}

string Status(const string& code, const string& description, bool hasDetails) {
    std::vector<std::pair<string, string>> information = {
        {"level", Text("status")}, {"code", Text(code)}, {"description", Text(description)}};
    if (hasDetails) information.emplace_back("details", Text(""));
    information.emplace_back("clientid", Text("clientid"));
    return Message(3, 20, Text("onStatus") + Number(0) + kNull + Object(information), 1);
}

const string kPlay = Call("createStream", 2) + Call("play", 0, kNull + Text("local"));
const string kStreamBeginAgain = Hex("c2 0000 00000001");  // librtmp leaves out a header that repeats
const string kNotices = Status("NetStream.Play.Reset", "Playing and resetting", true) +
                        Status("NetStream.Play.Start", "Started playing", true);
const string kPlayStarted = Message(2, 4, Hex("0000 00000001")) + kNotices;

/// Of the first 25, decoded.
string HashOfPictures(const std::filesystem::path& file) {
    // Passthrough keeps ffmpeg from repeating or dropping pictures to even out their times, which
    // would change the hash.
    return Execute({"ffmpeg", "-nostdin", "-i", file, "-an", "-frames:v", "25", "-fps_mode", "passthrough",
                    "-f", "md5", "-"})
        .out;
}

/// Moves on whenever it is read.
template <std::uint32_t kStep>
struct CSteppingClock final : CClock {
    // Mutable because reading moves it, and atomic because several threads may read it.
    mutable std::atomic<std::uint32_t> now = 0;
    std::uint32_t GetTickCount() const override { return now += kStep; }
};

struct RtmpServer : testing::Test {
    static string Ask(const string& chunks) {
        const Bytes answer = Converse(ConnectToLoopback(kPort), AfterHandshake(AsBytes(chunks)));
        // A client that is turned away may get less than a handshake, and substr throws when it
        // starts beyond the end.
        return string(AsText(answer).substr(std::min(answer.size(), kHandshakeSize)));
    }

    static CFileDescriptor ConnectAndPlay() {
        CFileDescriptor socket = ConnectToLoopback(kPort);
        SendAll(socket, AfterHandshake(AsBytes(kPlay)));
        return socket;
    }

    void Push(ByteView tag) const {
        for (const Bytes& frame : FragmentTag(tag)) PushLivePacket(*relay, frame);
    }

    [[nodiscard]] bool WaitForClients(int count) const {
        return WaitUntil([&] {
            // Clients come and go while the test runs, so the count is read under the relay's
            // lock.
            relay->Lock();
            const int clients = relay->ClientCount();
            relay->Unlock();
            return clients == count;
        });
    }

    /// Puts all of a file into one group, so that a client gets it whole whenever it comes.
    void Relay(const std::filesystem::path& file) {
        const FlvProgramme programme = MakeFlvProgramme(ReadFile(file)).value_or(FlvProgramme{});
        // The old relay has to give up the port first, or the new one would settle on the next
        // free port and the tests would call at the wrong one.
        relay.reset();
        relay = CreateLiveSource(programme.headerFrame, kPort, clock);
        for (const FlvProgramme::Piece& piece : programme.pieces) {
            for (CByteReader in(piece.frames); in.Remaining() > 0;) {
                const auto header = StreamFrameHeader::Of(in.Take(StreamFrameHeader::kSize));
                // A key fragment would begin a new group, and a newcomer starts with the latest
                // group.
                const FrameType type =
                    header.type == FrameType::KeyFragment ? FrameType::TagFragment : header.type;
                PushLivePacket(*relay, MakeFrame(type, in.Take(header.bodyLength)));
            }
        }
    }

    /// In place of the relay, so that a test need not wait the real limit, or need not fear it.
    void UseStallLimit(std::chrono::milliseconds limit) {
        relay.reset();
        relay = CreateLiveSource({}, kPort, clock, limit);
    }

    CSteppingClock<1000> clock;  ///< so fast that no client is paced
    LiveSourceHandle relay = CreateLiveSource({}, kPort, clock);
    CTempDir dir;
};

// The five are the name, the transaction, the object, the string and the null. Without the last
// two the server refuses and then says close.
TEST_F(RtmpServer, AcceptsAConnectOnlyWithFiveValues) {
    const string object = Object({{"app", Text("KZChat")}, {"objectEncoding", Number(3)}});
    const string server =
        Object({{"fmsVer", Text("FMS/3,5,1,525")}, {"capabilities", Number(31)}, {"mode", Number(1)}});
    const string success = Object({{"level", Text("status")},
                                   {"code", Text("NetConnection.Connect.Success")},
                                   {"description", Text("kzp2p")},
                                   {"objectEncoding", Number(3)},
                                   {"data", Object({{"version", Text("3,5,1,525")}})}});
    EXPECT_EQ(Ask(Call("connect", 1, object + Text("a") + kNull)),
              Message(3, 20, Text("_result") + Number(1) + server + success));

    const string refusal = Object({{"level", Text("error")},
                                   {"code", Text("NetConnection.Connect.Rejected")},
                                   {"description", Text("Connection failed.")},
                                   {"application", Object({{"msg", Text("pwd")}})}});
    EXPECT_EQ(Ask(Call("connect", 1, object)),
              Message(3, 20, Text("_error") + Number(1) + Number(0) + refusal) +
                  Message(3, 20, Text("close") + Number(0) + Number(0)));
}

TEST_F(RtmpServer, AnswersEachCommand) {
    // 0xc7 is 199: 15 bytes for the name, 9 for the number and 175 for the text. That is more than
    // the usual 128 in one piece, so the server can follow it only after the message before it has
    // raised the chunk size to 0x1000.
    const string longChunk =
        Hex("03 000000 0000c7 14 00000000") + Text("createStream") + Number(4) + Text(string(172, 'x'));
    // Each conversation has its own connection, so stream numbers begin at 1 again. The sixth puts
    // three calls that get no answer: a play with a name of twenty letters, a play without a name
    // and an unknown command.
    const std::pair<string, string> conversations[] = {
        {Call("createStream", 2) + Call("createStream", 3), Answer(2, 1) + Answer(3, 2)},
        {Message(3, 17, '\0' + Text("getStreamLength") + Number(7), 0), Answer(7, 10)},
        {Message(2, 1, Hex("00001000"), 0) + longChunk, Answer(4, 1)},
        {kPlay + Call("play", 0, kNull + Text("other")),
         Answer(2, 1) + kPlayStarted + kStreamBeginAgain + kNotices},
        {kPlay + Call("closeStream", 0) + Call("play", 0, kNull + Text("locals")),
         Answer(2, 1) + kPlayStarted + OnText("?\n0\nMax Online!")},
        {Call("play", 0, kNull + Text(string(20, 'n'))) + Call("play", 0) + Call("unknown", 1), ""},
        {Call("createStream", 2) + Call("publish", 0, kNull + Text("camera")),
         Answer(2, 1) + Status("NetStream.Unpublish.Success", "now Unpublished", false)},
    };
    for (const auto& [question, answer] : conversations) EXPECT_EQ(Ask(question), answer);
}

TEST_F(RtmpServer, SendsTagsWithTheirStepsAsTheyStand) {
    // The first message on a chunk stream has a full header and the later ones give a difference
    // in time, so the steps 40, 40 and 0 appear in the headers unchanged.
    for (const std::uint32_t step : {40, 40, 0}) {
        Push(MakeTag(TagType::Video, step, AsBytes("vv")));
        Push(MakeTag(TagType::Audio, step / 2, AsBytes("aa")));
    }
    Push(MakeTextPacket("me\n0\nhi"));
    EXPECT_EQ(Ask(kPlay), Answer(2, 1) + kPlayStarted + Message(6, 9, "vv", 1, 40) +
                              Message(5, 8, "aa", 1, 20) + Message(6, 9, "vv", {}, 40) +
                              Message(5, 8, "aa", {}, 20) + Message(6, 9, "vv") + Message(5, 8, "aa") +
                              OnText("me\n0\nhi"));
}

TEST_F(RtmpServer, OutlivesInputThatLibrtmpDoesNot) {
    string nested = Text("connect") + Number(1);
    // Each four bytes open an object as the property "a" of the one before, so a parser that
    // recursed without a limit would run out of stack.
    for (int i = 0; i < 200'000; ++i) nested += Hex("03 0001 61");
    // This is the header and first chunk of a message that still owes 72 bytes. What follows it
    // either announces a far longer message on the same chunk stream or continues it with too few
    // bytes.
    const string begun = Message(3, 20, string(200, 'x'), 0).substr(0, 12 + 128);
    const string regrown = begun + Message(3, 20, string(100'000, 'x'));
    for (const string& garbage :
         {Message(3, 20, nested, 0), regrown, begun + "\xC3short", string(5000, '\xFF')})
        EXPECT_EQ(Ask(garbage), "");
    EXPECT_EQ(Converse(ConnectToLoopback(kPort), AsBytes("GET / HTTP/1.0\r\n\r\n")), Bytes());
    EXPECT_EQ(Ask(Call("createStream", 2)), Answer(2, 1));
}

TEST_F(RtmpServer, ServesAHundredAndEndsThoughNoneOfThemReads) {
    // With a limit of an hour nobody is closed for stalling, so a place becomes free only when the
    // test gives one up.
    UseStallLimit(1h);
    Push(MakeTag(TagType::Video, 0, Bytes(600'000)));
    std::vector<CFileDescriptor> clients(CRtmpServer::kMaxClients);
    std::ranges::generate(clients, ConnectAndPlay);
    ASSERT_TRUE(WaitForClients(100));
    EXPECT_EQ(Ask(Call("createStream", 2)), "");

    clients.pop_back();
    ASSERT_TRUE(WaitForClients(99));
    EXPECT_TRUE(WaitUntil([] { return Ask(Call("createStream", 2)) == Answer(2, 1); }));
    // This has to return although the server still has unread pictures for 99 clients.
    relay.reset();
    EXPECT_FALSE(ConnectToLoopback(kPort));
}

// Seven bytes, where a client's handshake opens with 1537, so the server is left waiting for the
// rest.
const string kFewBytesOfHandshake = Hex("03 00000000 0000");

TEST_F(RtmpServer, KeepsAPlaceForOurOwnClientWhenOthersTakeEveryOne) {
    UseStallLimit(1h);
    Push(MakeTextPacket("me\n0\nhello"));
    std::vector<CFileDescriptor> stalled(CRtmpServer::kMaxClients);
    for (CFileDescriptor& each : stalled)
        SendAll(each = ConnectToLoopback(kPort), AsBytes(kFewBytesOfHandshake));
    // The stalled clients stay for the whole test, so our own client below can be greeted only if
    // the server makes room for it beyond them.
    EXPECT_EQ(Ask(Call("createStream", 2)), "") << "a place was left for a stranger";

    std::atomic<bool> greeted = false;
    const CRtmpClient ours(
        kPort, clock,
        {.onStream = [](ByteView) {}, .onText = [&](auto text) { greeted = text == "me\n0\nhello"; }});
    EXPECT_TRUE(WaitUntil([&] { return greeted.load(); }));
}

TEST_F(RtmpServer, ClosesEachClientThatStallsAndLetsAFreshOneIn) {
    UseStallLimit(200ms);
    std::vector<CFileDescriptor> stalled(CRtmpServer::kMaxClients);
    for (CFileDescriptor& each : stalled)
        SendAll(each = ConnectToLoopback(kPort), AsBytes(kFewBytesOfHandshake));
    for (const CFileDescriptor& each : stalled) ASSERT_TRUE(WaitUntilClosed(each));

    const string connect = Call("connect", 1, Object({{"app", Text("KZChat")}}) + Text("a") + kNull);
    // A client's handshake takes 1 + 1536 + 1536 = 3073 bytes, so a cut at 3100 leaves the 12
    // bytes of the message's header and 15 of the 25 in its body.
    const std::pair<string, string> stalls[] = {
        {"trickles its handshake", ""},
        {"stops inside a message",
         string(AsText(AfterHandshake(AsBytes(Call("createStream", 2))))).substr(0, 3100)},
        {"says nothing after its connect", string(AsText(AfterHandshake(AsBytes(connect))))},
    };
    for (const auto& [stall, bytes] : stalls) {
        const CFileDescriptor client = ConnectToLoopback(kPort);
        SendAll(client, AsBytes(bytes));
        // The trickling client passes its handshake to the wait, to show that bytes that still
        // arrive do not put the limit off.
        EXPECT_TRUE(WaitUntilClosed(client, bytes.empty() ? AfterHandshake({}) : Bytes())) << stall;
    }

    // Whose pictures go no further than the socket's buffers.
    Push(MakeTag(TagType::Video, 0, Bytes(600'000)));
    const CFileDescriptor sleeper = ConnectAndPlay();
    // Peeking takes nothing out of the socket, so the client still counts as one that does not
    // read. Ten thousand bytes are more than the handshake and the notices, so pictures are on
    // their way before it stalls.
    std::array<std::uint8_t, 10'000> peeked{};
    ASSERT_TRUE(WaitUntil([&] {
        return recv(sleeper.Get(), peeked.data(), peeked.size(), MSG_PEEK | MSG_DONTWAIT) == 10'000;
    }));
    ASSERT_TRUE(WaitForClients(0));
    // Less than the one tag holds, so the server broke off in the middle of it.
    EXPECT_LT(Converse(sleeper, {}).size(), 600'000U);

    EXPECT_EQ(Ask(Call("createStream", 2)), Answer(2, 1));
}

TEST_F(RtmpServer, ListensOnLoopbackOnly) {
    EXPECT_THAT(Execute({"ss", "-Hltn"}).out, HasSubstr("127.0.0.1:9882"));
}

TEST_F(RtmpServer, PlaysInRtmpdumpAndFfmpegAndOurOwnClient) {
    MakeProgrammeFile(dir / "source.flv", 7);
    Relay(dir / "source.flv");
    Push(MakeTextPacket("me\n0\nthe end"));

    // The two strings bring the connect to the five values the server asks for. rtmpdump may go on
    // waiting for more of a live stream, so the test watches its file grow and does not wait for
    // its end; the hash needs just the first 25 pictures.
    const CProcess rtmpdump(
        {"rtmpdump", "-q", "-r", kAddress, "--live", "-C", "S:a", "-C", "S:b", "-o", dir / "rtmpdump.flv"});
    const std::size_t mostOfIt = file_size(dir / "source.flv") * 3 / 4;
    ASSERT_TRUE(WaitUntil([&] { return ReadFile(dir / "rtmpdump.flv").size() > mostOfIt; }));
    Execute({"ffmpeg", "-nostdin", "-rtmp_conn", "S:a S:b", "-analyzeduration", "1M", "-i", kAddress, "-t",
             "3", "-c", "copy", dir / "ffmpeg.flv"});
    const CSteppingClock<10> clientClock;  // so slow that no message is late
    Bytes received;
    std::atomic<bool> isOver = false;
    {
        // The client's callbacks write to received without a lock, so the block destroys the
        // client before the bytes are used.
        const CRtmpClient client(
            kPort, clientClock,
            {.onStream = [&](ByteView flv) { CByteWriter(received).Append(flv); },
             .onText = [&](std::string_view text) { isOver = text == "me\n0\nthe end"; }});
        ASSERT_TRUE(WaitUntil([&] { return isOver.load(); }));
    }
    WriteFile(dir / "ours.flv", received);

    const string expected = HashOfPictures(dir / "source.flv");
    // Without this, an ffmpeg that fails each time would give equal empty hashes, and the
    // comparison would pass.
    ASSERT_THAT(expected, HasSubstr("MD5="));
    for (const auto* name : {"rtmpdump.flv", "ffmpeg.flv", "ours.flv"}) {
        EXPECT_EQ(HashOfPictures(dir / name), expected) << name;
        EXPECT_GT(ToneLevel(DecodeSound(dir / name), kProgrammeHertz), 0.1) << name;
    }
}

}  // namespace
