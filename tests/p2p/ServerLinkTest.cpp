/*
 * Covers the dealings between a session and its server: login, keepalives, drops, chat and the
 * wait for a programme. Most tests put a session on a stage with a puppet server, send it literal
 * packets and read the status texts it reports. The last two use a World instead, where real
 * sessions log in as source and viewer. Texts are compared as exact sequences in several tests, so
 * an extra or missing status fails them too.
 */
#include "shared/CodePage.h"
#include "tests/p2p/Helpers.h"
#include "tests/support/swarm/LiveViewer.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

Bytes LoginReply(std::string_view body, std::uint8_t marker = 0xA0) {
    return CPacketBuilder(PacketCommand::kViewerLogin, marker).Append(Wire(body)).Finish();
}

TEST(ServerLink, EachLoginReplyHasItsStatus) {
    // A reply that begins with a version text is judged by that text and by its length: without
    // its last four bytes it is an error. Behind an empty text stands a reason code, and only code
    // 5 adds the text that follows it. The last case holds just two bytes of its code, so it is
    // ignored and the session goes on waiting.
    const std::pair<const char*, const char*> cases[] = {
        {"'2245B0200000A' 00  01000000 05000000 07000000 00000000", "登陆成功"},
        {"'3F200000A' 00  01000000 05000000 07000000 00000000", "登陆成功*"},
        {"'2245B0200000A' 00  01000000 05000000 07000000", "登陆出错!"},
        {"'5245B0200000A' 00  01000000 05000000 07000000 00000000", "有新版本!"},
        {"'20200000A' 00  01000000 05000000 07000000 00000000", "有新版本!"},
        {"00  00000000 00000000", "达最大在线"},
        {"00  00000000 01000000", "当前无节目"},
        {"00  00000000 02000000", "已经登陆"},
        {"00  00000000 03000000", "异地登陆"},
        {"00  00000000 04000000 'unused'", "ErrorPwd"},
        {"00  00000000 05000000 '2026-1-1'", "有效期过了:2026-1-1"},
        {"00  00000000 06000000", "登陆失败"},
        {"00  00000000 0400", "登陆..."},
    };
    for (const auto& [body, status] : cases) {
        CStage stage;
        stage.server.Say(LoginReply(body));
        // The session reports in code page 936, so its text is converted before it is compared
        // with the literals.
        EXPECT_EQ(FromCodePage936(stage.session->GetStatus()), status) << body;
    }
}

TEST(ServerLink, ALoginIsSentFiveTimesAndOnlyItsOwnReplyCounts) {
    CStage stage;
    const char* accepted = "'2245B0200000A' 00  01000000 05000000 07000000 00000000";
    // The body is a good one; the marker 0xA1 in place of 0xA0 is what makes the session ignore
    // it.
    stage.server.Say(LoginReply(accepted, 0xA1));
    stage.simulation.RunFor(14s);
    EXPECT_THAT(stage.session.heard, ElementsAre("登陆..."));
    stage.simulation.RunFor(20s);
    // After 34 seconds the login has been given up, so even a proper reply adds no further status.
    stage.server.Say(LoginReply(accepted));
    EXPECT_THAT(stage.session.heard, ElementsAre("登陆...", "登陆超时!"));
    EXPECT_THAT(stage.server.heard, SizeIs(5));
    EXPECT_EQ(stage.session->ReadData(nullptr, 1), -1);
}

TEST(ServerLink, TwelveUnansweredKeepalivesEndTheSession) {
    CStage stage;
    stage.Start(0, 8);
    CPuppet& customer = stage.AddCustomer();
    // The run stops at the moment the session goes offline, so the count of twelve holds no later
    // packets.
    ASSERT_TRUE(stage.simulation.RunUntil([&] { return stage.session.Heard("不在线"); }, 60s));
    EXPECT_THAT(stage.server.Take(PacketCommand::kKeepalive), SizeIs(12));

    // Gives packets that are still on their way a second to arrive before the list is cleared.
    // What the next minute shows was then sent after the end.
    stage.simulation.RunFor(1s);
    stage.server.heard.clear();
    stage.simulation.RunFor(60s);
    EXPECT_THAT(stage.server.heard, IsEmpty());
    EXPECT_FALSE(customer.IsConnected());
    EXPECT_FALSE(stage.session->Logout());
}

TEST(ServerLink, OnlyTheServerCanDropTheSession) {
    CStage stage;
    stage.Start(0, 8);
    // Each of the four attempts before the last differs in one respect: another host, a customer's
    // connection, 0x56 for 0x55, or a ninth byte behind a body of eight. The plain packet from the
    // server then works, which shows that the bytes were not at fault.
    const Bytes drop = Wire("1C 91 08 00  00000000 55000000");
    CPuppet& stranger = stage.AddPuppet();
    stranger.OpenDatagram(kProgrammeServerPort, {stage.host.Address(), 9307});
    stranger.Say(drop);
    stage.AddCustomer().Say(drop);
    stage.server.Say(Wire("1C 91 08 00  00000000 56000000"));
    stage.server.Say(Wire("1C 91 08 00  00000000 55000000 00"));
    EXPECT_FALSE(stage.session.Heard("不在线"));
    stage.server.Say(drop);
    EXPECT_TRUE(stage.session.Heard("不在线"));
}

TEST(ServerLink, ServerPacketsComeFromTheAddressThatTheHostNames) {
    CStage stage;
    stage.Start(0, 8);
    CSimulatedHost& elsewhere = stage.internet.AddHost();
    CPuppet& newServer = stage.AddPuppet(elsewhere);
    CPuppet& otherPort = stage.AddPuppet(elsewhere);
    newServer.OpenDatagram(kProgrammeServerPort, {stage.host.Address(), 9307});
    otherPort.OpenDatagram(kProgrammeServerPort + 1, {stage.host.Address(), 9307});
    const std::string named = DottedText(elsewhere.Address());
    // With length 0 the text names the server's host instead of setting a format. From here on the
    // old server is ignored, and the new one counts only from the right port.
    stage.session->SetFormat(named.c_str(), 0);

    const Bytes drop = Wire("1C 91 08 00  00000000 55000000");
    for (CPuppet* sender : {&stage.server, &otherPort}) sender->Say(drop);
    EXPECT_FALSE(stage.session.Heard("不在线"));
    newServer.Say(drop);
    EXPECT_TRUE(stage.session.Heard("不在线"));
}

TEST(ServerLink, ChatIsCutTo700BytesAndReachesOnlySourcesAndRelays) {
    for (const char* account : {"pw", "*"}) {
        CStage stage({.account = account});
        stage.AcceptLogin();
        // 700 is what the call reports as taken. The packet has 712 bytes: a header of 4, two
        // numbers of 4 each, and the text.
        EXPECT_EQ(stage.session->SendData(Pattern(1000).data(), 1000, QLM_DATA_CHAT), 700);
        // The first number decides who sees the text: with 0 the "*" account shows it and the
        // other does not, while with 1 neither does.
        stage.server.Say(Wire("1C 66 0B 00  00000000 00000000 'all'"));
        stage.server.Say(Wire("1C 66 0B 00  01000000 00000000 'one'"));
        EXPECT_THAT(stage.server.Take(PacketCommand::kChat), ElementsAre(SizeIs(712)));
        EXPECT_EQ(stage.session.Heard("all"), account[0] == '*');
        EXPECT_FALSE(stage.session.Heard("one"));
    }
}

TEST(ServerLink, AViewerThatComesEarlyStartsWhenTheProgrammeDoes) {
    World world;
    CMemoryFiles files;
    CSimulatedSession source(world.simulation, world.internet.AddHost(), files);
    CSimulatedSession viewer(world.simulation, world.internet.AddHost(), files);
    ASSERT_TRUE(source->Login(World::Settings(true)));
    world.simulation.RunFor(1s);
    // The hook must be in place before Login, as it starts the viewer when the login succeeds.
    viewer.onLoggedIn = [&] { viewer->Start(0); };
    ASSERT_TRUE(viewer->Login(World::Settings(false)));
    world.simulation.RunFor(60s);
    EXPECT_EQ(viewer->GetConnectInfo(nullptr, 0, 1), 0) << "before the start";

    source->Start(256);
    source->SetFormat("head", 4);
    world.simulation.RunFor(1s);
    EXPECT_THAT(viewer.heard, ElementsAre("登陆...", "登陆成功", "当前无节目", "Start File"));
}

TEST(ServerLink, AViewerMovesToOtherPortsButASourceDoesNot) {
    World world;
    CMemoryFiles files;
    CSimulatedHost& host = world.internet.AddHost();
    std::deque<CSimulatedSession> sessions;
    // All four sessions ask for port 8000 on one host and stay alive in the deque, so the port is
    // taken when the source comes last. Its login fails without a message.
    for (const bool source : {false, false, false, true}) {
        LoginSettings settings = World::Settings(source);
        settings.localTcpPort = 8000;
        EXPECT_EQ(sessions.emplace_back(world.simulation, host, files)->Login(settings), !source);
        EXPECT_THAT(sessions.back().messages, IsEmpty());
    }
}

}  // namespace
