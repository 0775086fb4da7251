// Whole conversations, byte by byte and written out by hand: servers and peers of other makers rely on
// every one of these bytes. Nothing here is made with the library's own builders.
#include "tests/p2p/Helpers.h"

namespace {

using testing::ElementsAre;

// Seen from the puppet: kSays is a packet that it sends to the host, kHears one that the host must
// have sent to it.
enum Direction { kSays, kHears };

// One step of a conversation. The puppet is held by reference, so a script can interleave several
// of them, and each has to outlive the call of Play. A step without an action leaves `before` an
// empty function.
struct Line {
    CPuppet& puppet;
    Direction direction;
    std::string packet;
    /// What the host does, or the time that passes, just before.
    std::function<void()> before;
};

/// Status packets come every second, and are passed over unless one is expected.
void Play(CStage& stage, const std::vector<Line>& lines) {
    for (const auto& [puppet, direction, notation, before] : lines) {
        // Two hex digits are a byte, and quoted text stands for its characters. Bytes 2 and 3 hold
        // the length of what follows the first four, low byte first: in "1C 66 0B 00  05 00 00 00
        // 55 00 00 00 'hi' 00" that is 4 + 4 + 3 = 11, or 0B.
        const Bytes packet = Wire(notation);
        // Runs ahead of both directions, so a step can open the connection that its own packet
        // travels on, or make the session call whose packet it then expects.
        if (before) before();
        if (direction == kSays) {
            puppet.Say(packet);
            continue;
        }
        // The puppet is captured under an initializer because a lambda cannot capture a structured
        // binding directly before C++20.
        const auto arrived = [&, &puppet = puppet] {
            // Byte 1 is the command. Where a status is itself expected nothing is swept away, or
            // the wait would discard the very packet that it waits for.
            if (PacketCommand{packet[1]} != PacketCommand::kStatus) puppet.Take(PacketCommand::kStatus);
            return !puppet.heard.empty();
        };
        // A failed ASSERT leaves Play alone: the rest of the script is skipped, but the
        // expectations after the call still run in the test.
        ASSERT_TRUE(stage.simulation.RunUntil(arrived, 4s)) << notation;
        // The front packet must be the expected one, so order counts for each puppet, and a
        // surplus packet other than a status fails that puppet's next kHears. What is still queued
        // when the script ends is not looked at.
        ASSERT_EQ(puppet.heard.front(), packet) << notation;
        puppet.heard.pop_front();
    }
}

// The number must be a single digit, since a 0 is put before it to make one byte. The 1600 zeros
// are 800 bytes, which with the two fields of four give the length 28 03, 0x328 = 808.
std::string Probe(int number) {
    return "1C 74 28 03  0" + std::to_string(number) + " 00 00 00  DC 0F 00 00" + std::string(1600, '0');
}

// The server hears the greeting twice, D1 and then D0, before it says anything. The 05 and 55 of
// its answer come back in the host's later packets. SendData sends just the length it is given:
// "hi" with 3 carries its closing zero and makes 0B, "yo" with 2 does not and makes 0A. Its third
// argument appears in neither packet.
TEST(Wire, AViewerAndItsServer) {
    CStage stage;
    CPuppet& server = stage.server;
    CSimulatedSession& session = stage.session;
    Play(stage,
         {
             {server, kHears,
              "A0 64 16 00  36 30 2E 30  24 30 2E 33  71 2F 2E 30  C4 33 D1 31  41 47 2E 30 2E 30"},
             {server, kHears,
              "A0 64 16 00  36 30 2E 30  24 30 2E 33  71 2F 2E 30  C4 33 D0 31  41 47 2E 30 2E 30"},
             {server, kSays,
              "A0 64 25 00 '1245B200000A' 00  55 00 00 00  05 00 00 00  07 00 00 00  00 00 00 00  14 00 00 "
              "00  2A 00 00 00"},
             {server, kHears, "1C BD 0C 00  05 00 00 00  55 00 00 00  0A 00 00 00"},
             {server, kSays, "1D BD 0C 00  01 09 00 00  55 00 00 00  14 00 00 00"},
             {server, kHears, "A1 7B 08 00  05 00 00 00  55 00 00 00", [&] { session->Start(0); }},
             {server, kSays,
              "A1 7B 18 00  05 00 00 00  55 00 00 00  00 00 00 00  00 10 00 00  00 00  00 01  00 00 00 00"},
             {server, kHears, "A2 B0 08 00  05 00 00 00  55 00 00 00"},
             {server, kSays, "A2 B0 00 00"},
             {server, kSays, "1C BD 0C 00  01 0B 00 00  55 00 00 00  14 00 00 00"},
             {server, kHears, "1D BD 0C 00  05 00 00 00  55 00 00 00  0A 00 00 00"},
             {server, kHears, "1C 66 0B 00  05 00 00 00  55 00 00 00 'hi' 00",
              [&] { session->SendData("hi", 3, 123456); }},
             {server, kHears, "A3 A6 0A 00  05 00 00 00  55 00 00 00 'yo'",
              [&] { session->SendData("yo", 2, 123457); }},
             {server, kSays, "A3 A6 00 00"},
             {server, kHears, "1C 65 0C 00  05 00 00 00  55 00 00 00  00 10 00 00",
              [&] { stage.RunFor(5s), session->Logout(); }},
         });
    EXPECT_THAT(session.heard, ElementsAre("登陆...", "登陆成功", "Start File"));
    // 42 is the 2A that ends the server's answer to the greeting.
    EXPECT_EQ(session->GetConnectInfo(nullptr, 0, 0), 42);
    // The 11 is the 0B of the server's second count, which has taken the place of the earlier 09.
    EXPECT_EQ(session.Page(0), "ID=20 缓冲:0%,0.0KB Udp:9307,在线:11 \r\n");
}

// The position starts at the server's 00 20, 0x2000, and grows with what the source hands over:
// four bytes of "head" make it 04 20, three of "abc" make it 07 20.
TEST(Wire, ASourceAndItsServer) {
    CStage stage({.source = true, .account = ""});
    CPuppet& server = stage.server;
    CSimulatedSession& session = stage.session;
    // Has to be there before SendData names the folder "/f/". Its 300 bytes are the 2C 01 in the
    // packet that then announces 'a.flv'.
    stage.files["/f/a.flv"] = Pattern(300);
    Play(stage,
         {
             {server, kHears,
              "A0 77 15 00  36 30 2E 30  24 30 2E 33  71 2F 2E 30  C4 33 D1 31  00 30 2E 30 2E"},
             {server, kSays,
              "A0 77 1E 00 '41F400200000A' 00  55 00 00 00  05 00 00 00  07 00 00 00  00 20 00 00"},
             {server, kHears, "1C BD 0C 00  05 00 00 00  55 00 00 00  0A 00 00 00"},
             {server, kHears,
              "1C C1 18 00  05 00 00 00  55 00 00 00  55 00 00 00  00 20 00 00  00 00  00 01  00 00 00 00",
              [&] { session->Start(256), session->SetFormat("head", 4); }},
             {server, kHears, "01 7C 0C 00  05 00 00 00  55 00 00 00  04 20 00 00"},
             {server, kSays, "1D C2 09 00  03 00 00 00  0A 'news'"},
             {server, kHears, "02 7C 0C 00  05 00 00 00  55 00 00 00  07 20 00 00",
              [&] { session->SendData("abc", 3, 0); }},
             {server, kSays, "1C 66 0B 00  0A 00 00 09  39 30 00 00  0A 'hi'"},
             {server, kSays, "1C 78 06 00 'a.flv!'", [&] { session->SendData("/f/", 0, 1); }},
             {server, kHears,
              "1C C1 1D 00  05 00 00 00  55 00 00 00  55 00 00 00  2C 01 00 00  00 00  00 01 'a.flv' 00 00 "
              "00 00"},
             {server, kSays, "1B C2 00 00"},
         });
    // The second field of the 'hi' packet is the port in the fourth text, low byte first: 39 30 is
    // 0x3039 = 12345. The 0A before each message is the line break in the text.
    EXPECT_THAT(session.heard,
                ElementsAre("登陆...", "登陆成功*", "0.0.0.0:1\nnews", "10.0.0.9:12345\nhi", "不在线"));
    // The 3 came with the 'news' packet, in its first field.
    EXPECT_EQ(session->GetConnectCount(), 3);
}

// The host starts at 0x1000, and three bytes from the feeder bring it to 0x1003, which it tells
// the customer as 03 10. A request from 0x0C00, before its start, is answered with that start
// instead of data; one from 0x1001 gets the two bytes 'bc'. The customer's first greeting names
// 2349 and is turned down with B9. The second, on the same connection, names 2348 as the host's
// own greeting does, and is taken.
TEST(Wire, FetchingFromOnePeerAndServingAnother) {
    CStage stage;
    stage.Start(0x1000, 8);
    CPuppet& feeder = stage.AddPuppet();
    CPuppet& customer = stage.AddPuppet();
    feeder.Listen();
    Play(stage,
         {
             {stage.server, kSays,
              "A2 B0 14 00  50 5A 5A 59  02 41 5A 5A  59 5A 5A 5A  69 5A 5A 5A  5B 5A 5A 5A"},
             {feeder, kHears,
              "1C B8 21 00  05 00 00 00  55 00 00 00  00 10 00 00  07 00 00 00 '10.0.0.1:2348' 00 00 00 00"},
             {feeder, kSays, "1C 74 08 00  00 20 00 00  03 00 00 00"},
             {feeder, kHears, "1C 80 00 00"},
             {feeder, kHears, "1C C0 04 00  14 00 00 00"},
             {feeder, kSays, "64 81 04 00  00 20 00 00"},
             {feeder, kHears, "1C B1 08 00  00 10 00 00  00 04 80 07"},
             {feeder, kSays, "1C 79 04 00 'head'"},
             {feeder, kSays, "1C B3 0B 00  00 10 00 00  00 07 00 00 'abc'"},

             {customer, kSays,
              "1C B8 21 00  1E 00 00 00  01 00 00 00  00 10 00 00  07 00 00 00 '10.0.0.1:2349' 00 00 00 00",
              [&] {
                  // The host's listening port, the one that it names as 40 1F (0x1F40) to the
                  // server and its neighbours in ARelayBehindAddressTranslation.
                  customer.Connect({stage.host.Address(), 8000});
              }},
             {customer, kHears, "1C B9 09 00 '10.0.0.1' 00"},
             {customer, kSays,
              "1C B8 21 00  1E 00 00 00  01 00 00 00  00 10 00 00  07 00 00 00 '10.0.0.1:2348' 00 00 00 00"},
             {customer, kHears, "1C 74 08 00  03 10 00 00  14 00 00 00"},
             {customer, kHears, Probe(1)},
             {customer, kHears, Probe(2)},
             {customer, kHears, Probe(3)},
             {customer, kHears, Probe(4)},
             {customer, kHears, Probe(5)},
             {customer, kSays, "1C 80 00 00",
              [&] { customer.heard.clear(), stage.session->SetFormat(nullptr, 77); }},
             {customer, kHears, "4D 81 04 00  03 10 00 00"},
             {customer, kSays, "1C B1 08 00  00 0C 00 00  00 04 00 07"},
             {customer, kHears, "1C B5 08 00  00 10 00 00  00 10 00 00"},
             {customer, kSays, "1C B1 08 00  01 10 00 00  00 04 80 07"},
             {customer, kHears, "1C 79 04 00 'head'"},
             {customer, kHears, "1C B3 0A 00  01 10 00 00  00 07 00 00 'bc'"},

             {feeder, kSays, "1C B5 08 00  00 30 00 00  00 28 00 00"},
             {feeder, kHears, "1C B2 08 00  00 10 00 00  00 04 00 00"},
         });
}

// The server's first packet differs from the one in FetchingFromOnePeerAndServingAnother only in
// its last group, 5A for 5B, and that sends the host to the server for a tunnel instead of
// straight to the peer.
TEST(Wire, AskingForATunnel) {
    CStage stage;
    stage.Start(0x1000, 8);
    CPuppet& peer = stage.AddPuppet();
    // The server's answer names this port as 58 02, 0x258 = 600. The host names its own as 5B 24,
    // 9307.
    peer.OpenDatagram(600, {});
    // Drops what the login and the start have sent, as Play would otherwise compare it with the
    // first expected packet.
    stage.server.heard.clear();
    // Each side's datagrams begin with the byte that came with the other's address: 09 for the
    // host's, 00 for the peer's. The packet from outside the window must leave no trace: the same
    // 02 8E is heard again, and the number 3 is still free for the packet that ends the exchange.
    // Seven quiet seconds bring a bare 00 BD.
    Play(stage, {
                    {stage.server, kSays,
                     "A2 B0 14 00  50 5A 5A 59  02 41 5A 5A  59 5A 5A 5A  69 5A 5A 5A  5A 5A 5A 5A"},
                    {stage.server, kHears,
                     "A3 BE 21 00  05 00 00 00  03 00 00 00  55 00 00 00  33 00 00 00  5B 24 00 00  00 "
                     "'10.0.0.2' 00 00 00 00"},
                    {stage.server, kSays,
                     "A3 B7 21 00  05 00 00 00  03 00 00 00  55 00 00 00  33 00 00 00  58 02 00 00  09 "
                     "'10.0.0.3' 00 00 00 00"},
                    {peer, kHears, "09 B3 0C 00  42 8C 08 00  58 02 00 00  03 00 00 00"},
                    // The reply itself is lost, but its copy in the first data datagram does as well.
                    {peer, kSays, "00 B3 11 00  00 B3 0D 00 00  00 8D 08 00  58 02 00 00  05 00 00 00",
                     [&] { peer.heard.clear(); }},
                    {peer, kHears, "09 B3 05 00  00 8B 01 00 00"},
                    {peer, kHears,
                     "09 B3 2A 00  00 B3 26 00 00  1C B8 21 00  05 00 00 00  55 00 00 00  00 10 00 00  07 00 "
                     "00 00 '10.0.0.1:2348' 00 00 00 00"},
                    {peer, kSays, "00 B3 05 00  00 8E 01 00 00"},
                    // Packets 2 and 1 arrive the wrong way round, and then one from far outside the window.
                    {peer, kSays, "00 B3 09 00  02 B3 05 00 00  1C 63 00 00"},
                    {peer, kHears, "09 B3 05 00  02 8B 01 00 00"},
                    {peer, kSays, "00 B3 09 00  01 B3 05 00 00  1C 63 00 00"},
                    {peer, kHears, "09 B3 05 00  02 8E 01 00 00"},
                    {peer, kSays, "00 B3 09 00  03 B3 05 00 01  1C 63 00 00"},
                    {peer, kHears, "09 B3 05 00  02 8E 01 00 00"},
                    {peer, kHears, "09 B3 04 00  00 BD 00 00", [&] { stage.RunFor(7s); }},
                    {peer, kSays, "00 B3 09 00  03 B3 05 00 00  1C B9 00 00"},
                    {peer, kHears, "09 B3 09 00  01 B3 05 00 00  00 BC 00 00"},
                });
    // The entry has failed because the peer's last packet was 1C B9, the refusal that the host
    // itself gives a customer in FetchingFromOnePeerAndServingAnother.
    EXPECT_EQ(stage.session.Page(4), "X0.0.0.3:7000,600\t无法接收:1\r\n");
}

// The host must find the peer although the request names port 600: what arrives carries 5B 02,
// 0x25B = 603. The peer's answer with 06 is passed over and the one with 05, the host's own
// number, is taken; a reply to both would put a second 8D in the way of the next line.
TEST(Wire, BeingAskedForATunnel) {
    CStage stage;
    stage.Start(0x1000, 8);
    CPuppet& peer = stage.AddPuppet();
    peer.OpenDatagram(603, {});  // Three ports beside the one that it names.
    stage.server.heard.clear();
    // Said twice. The first time the host answers with its own port and 00; the second time, with
    // the tunnel up, it repeats the port that was asked for and puts 04 and a shortened address.
    const std::string request =
        "77 BE 21 00  1E 00 00 00  05 00 00 00  01 00 00 00  55 00 00 00  58 02 00 00  09 '10.0.0.3' 00 00 "
        "00 00";
    Play(stage,
         {
             {stage.server, kSays, request},
             {stage.server, kHears,
              "77 B7 21 00  1E 00 00 00  05 00 00 00  01 00 00 00  55 00 00 00  5B 24 00 00  00 '10.0.0.2' "
              "00 00 00 00"},
             {peer, kHears, "09 B3 0C 00  42 8C 08 00  5B 02 00 00  1E 00 00 00"},
             {peer, kSays, "00 B3 0C 00  42 8C 08 00  5B 24 00 00  06 00 00 00"},
             {peer, kSays, "00 B3 0C 00  42 8C 08 00  5B 24 00 00  05 00 00 00"},
             {peer, kHears, "09 B3 0C 00  00 8D 08 00  5B 24 00 00  1E 00 00 00"},
             {peer, kHears, "09 B3 11 00  00 B3 0D 00 00  00 8D 08 00  5B 24 00 00  1E 00 00 00"},
             {peer, kSays,
              "00 B3 2A 00  00 B3 26 00 00  1C B8 21 00  1E 00 00 00  01 00 00 00  00 10 00 00  07 00 00 00 "
              "'10.0.0.1:2348' 00 00 00 00"},
             {peer, kHears, "09 B3 11 00  01 B3 0D 00 00  1C 74 08 00  00 10 00 00  14 00 00 00"},
             {stage.server, kSays, request},
             {stage.server, kHears,
              "77 B7 18 00  1E 00 00 00  05 00 00 00  01 00 00 00  55 00 00 00  58 02 00 00  04 '10.'"},
         });
}

TEST(Wire, ARelayBehindAddressTranslation) {
    CStage stage({.translated = true, .account = "*"});
    CPuppet& neighbour = stage.AddPuppet(stage.internet.AddNeighbour(stage.host));
    neighbour.OpenDatagram(9308, {});
    // The same byte is 33 in AViewerAndItsServer, and 33 ^ 30 is 03, so here the bit 80 has come
    // on top. It is read now because Play needs the greeting gone from the front.
    EXPECT_EQ(stage.server.heard.front()[17] ^ '0', 0x83) << "the relay flag";
    stage.Start(600'000'000, 8, "a.flv");
    // Expected twice, the second time after the neighbour's own greeting. 40 1F is port 8000,
    // where the neighbour's has 58 1B, 7000.
    const std::string ownHello =
        "1C BB 1C 00  05 00 00 00  55 00 00 00  40 1F 00 00  07 00 00 00 '10.0.0.1' 00 00 00 00";
    Play(stage,
         {
             {stage.server, kHears, "1C A3 15 00  05 00 00 00  55 00 00 00 'Error file:8' 00"},
             {stage.server, kHears, "A2 B0 08 00  05 00 00 00  55 00 00 00"},
             {stage.server, kSays,
              "A2 B0 14 00  50 5A 5A 59  02 41 5A 5A  59 5A 5A 5A  69 5A 5A 5A  5A 5A 5A 5A"},
             {stage.server, kHears,
              "1C B6 20 00  05 00 00 00  03 00 00 00  55 00 00 00  33 00 00 00  40 1F 00 00 '10.0.0.2' 00 00 "
              "00 00"},
             {neighbour, kHears, ownHello},
             {neighbour, kSays,
              "1C BB 1C 00  09 00 00 00  99 00 00 00  58 1B 00 00  07 00 00 00 '10.0.0.1' 00 00 00 00"},
             {neighbour, kHears, ownHello},
         });
    EXPECT_EQ(stage.session.Page(1), "@0.0.0.3:7000,0\t连接中\r\n");
    // Carries the same 05, 03, 55 and 33 as the host's 1C B6 request, which ties it to the entry
    // listed above. No time is run before the next check, so the entry must go as the packet
    // arrives.
    stage.server.Say(
        Wire("1C B7 18 00  05 00 00 00  03 00 00 00  55 00 00 00  33 00 00 00  00 00 00 00  01 00 00 00"));
    EXPECT_EQ(stage.session.Page(1), "");
}

}  // namespace
