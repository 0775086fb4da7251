/*
 * Tests the control's live sessions and, below them, the live road that moves frames from the
 * library to the local relay. The first group opens addresses, reports statuses through the fake
 * Quelm and compares the library calls and window texts that follow. The second builds a road of
 * its own on a logged-in session and pumps it by hand, so that a test can count the bytes left
 * after each tick.
 */
#include <QDir>

#include "player/live/rtmp/Loopback.h"
#include "player/programme/LiveRoad.h"
#include "shared/ByteWriter.h"
#include "tests/player/programme/ProgrammeFixture.h"
#include "tests/support/live/Conversation.h"
#include "tests/support/live/LiveFrames.h"

namespace {

using testing::ElementsAre;

// An RTMP message of type 0x14, a command in AMF0. Its length 0x19 is 25: 7 bytes for the string
// play, 9 for the number 0, 1 for null and 8 for the string local.
constexpr auto kPlayLocal =
    "03 000000 000019 14 00000000  02 0004 706c6179  00 0000000000000000  05  02 0005 6c6f63616c";

struct Programme : ProgrammeFixture {
    void LogIn(const QString& address = "tv:9000/7") {
        control.OpenProgramAddress(address);
        quelm.Report("登陆成功*");
    }

    Texts Logins() const {
        Texts logins = quelm.calls;
        std::erase_if(logins, [](const std::string& call) { return !call.starts_with("Login"); });
        return logins;
    }
};

TEST_F(Programme, LogsInStartsChatsAndStops) {
    // A leading line break marks chat, and without a session it goes nowhere: the expected calls
    // hold no trace of it.
    control.OpenProgramAddress("\nunheard");
    LogIn("tv:9000/7#abc");
    quelm.callback(nullptr, quelm.user);
    // The repeated 通知 is reported twice but must show only once.
    for (const char* status : {"Start File", "通知", "通知"}) quelm.Report(status);
    control.OpenProgramAddress("\n你好");
    control.SetSettings({.MaxCon = 30});
    control.ApplyPeerLimit();
    control.Stop();

    // The chat text goes out in code page 936, and its length of 6 is the line break, two
    // characters of two bytes and a closing zero.
    EXPECT_THAT(quelm.calls, ElementsAre("Login tv 9000 7 9002 \"abc\" 0", "Init 4 20",
                                         "Send " + QDir::tempPath().toStdString() + "/ 0 2", "Start 0",
                                         "Send \n\xC4\xE3\xBA\xC3 6 123456", "Init 4 30", "Stop"));
    EXPECT_THAT(statuses, ElementsAre("连接...", "登陆成功*", "P2P连接...", "通知", "停止"));
    // The password is cut off before the address reaches the window or the history.
    EXPECT_THAT((Texts{current, history.at(0), info.address.toStdString()}), testing::Each("tv:9000/7"));
}

TEST_F(Programme, AHundredConnectionsLogInAsARelay) {
    // At 100 connections the login sends * in place of the password that was typed.
    control.SetSettings({.MaxCon = 100, .Port = 1});
    control.OpenProgramAddress("tv:9000/7#abc");
    EXPECT_THAT(Logins(), ElementsAre("Login tv 9000 7 1 \"*\" 0"));
}

TEST_F(Programme, EachFailureEndsTheSessionWithItsText) {
    control.OpenProgramAddress("tv:9000/7");
    quelm.Report("当前无节目");
    EXPECT_NE(control.Session(), nullptr) << "a session must not end inside its callback";
    // The end of the session is posted, so it takes a turn of the event loop.
    ASSERT_TRUE(RunUntil([&] { return !control.Session(); }));
    EXPECT_EQ(statuses.back(), "当前无节目");

    LogIn();
    // Reads now return -1, which is how the control learns of the loss without any report.
    quelm.isOnline = false;
    ASSERT_TRUE(RunUntilStatus("不能读取"));
    EXPECT_EQ(control.Session(), nullptr);

    control.OpenProgramAddress("tv/7");
    EXPECT_EQ(statuses.back(), "地址有误");

    quelm.refusesLogin = true;
    control.OpenProgramAddress("tv:9000/7");
    // The temporary folder holds no library, so this second control has nothing to bind and says
    // so.
    CProgrammeControl(*this, BindStreamingLibrary(exeDir.Path()), clock, {}).OpenProgramAddress("tv:9000/7");
    EXPECT_THAT(messages, ElementsAre("登陆失败！", "加载Quelm.dll失败！"));
}

TEST_F(Programme, AWrongPasswordIsAskedForUntilTheUserGivesUp) {
    // One answer only: the first prompt gets it, and the second finds none, which stands for a
    // user who gives up.
    password = "a:b";
    control.OpenProgramAddress("tv:9000/7");
    quelm.Report("ErrorPwd");
    ASSERT_TRUE(RunUntilStatus("连接..."));
    quelm.Report("ErrorPwd");
    ASSERT_TRUE(RunUntil([&] { return !control.Session(); }));
    EXPECT_THAT(Logins(), ElementsAre("Login tv 9000 7 9002 \"\" 0", "Login tv 9000 7 9002 \"a:b\" 0"));
    EXPECT_THAT(statuses, ElementsAre("连接...", "密码有误", "连接...", "密码有误"));
}

TEST_F(Programme, ALostLoginIsMadeAgainWithItsOwnPassword) {
    // The second address has no password, so one left over from the first would show in its
    // logins.
    for (const char* address : {"tv:9000/7#abc", "radio:9000/8"}) {
        LogIn(address);
        quelm.isOnline = false;
        quelm.Report("不在线");
        EXPECT_EQ(statuses.back(), "掉线");
        ASSERT_TRUE(RunUntilStatus("连接..."));
    }
    EXPECT_THAT(Logins(), ElementsAre("Login tv 9000 7 9002 \"abc\" 0", "Login tv 9000 7 9002 \"abc\" 0",
                                      "Login radio 9000 8 9002 \"\" 0", "Login radio 9000 8 9002 \"\" 0"));
}

TEST_F(Programme, AStopThatWasPostedSparesTheNextProgramme) {
    control.OpenProgramAddress("tv:9000/7");
    quelm.Report("登陆失败");
    LogIn();
    // Delivers the stop that the failed login posted, by now meant for a session that is gone.
    QCoreApplication::processEvents();
    EXPECT_NE(control.Session(), nullptr);
}

// A video part of 40 bytes, as its first field says, is followed by 18 bytes of audio. The rate of
// 8000 is in bytes per second and so shows as 64 kbps, while 256,000 is in bits and shows as 256
// kbps.
Bytes HeaderFrame(int width) {
    Bytes body;
    CByteWriter out(body);
    out.U32Le(40).U32Le(width).U32Le(480).Zeros(4).Text("H264").Zeros(4).U32Le(15).U32Le(256'000).Zeros(8);
    out.Zeros(4).U32Le(44'100).U32Le(8000).Zeros(6);
    return MakeFrame(FrameType::StreamHeader, body);
}

/// Run by hand, tick by tick.
struct LiveRoad : Programme {
    // The login comes in the constructor because SetUp needs a session to build the road on.
    LiveRoad() { LogIn(); }

    void Receive(const std::vector<Bytes>& frames) {
        for (const Bytes& frame : frames) quelm.Receive(frame);
    }

    std::size_t UnreadAfterTick() {
        EXPECT_TRUE(road->Pump());
        return quelm.data.size() - quelm.position;
    }

    void SetUp() override { road = std::make_unique<CLiveRoad>(*control.Session(), *this, clock); }

    std::unique_ptr<CLiveRoad> road;
};

TEST_F(LiveRoad, MakesTheRelayAnewOnlyForAnotherHeader) {
    quelm.storedHeader = HeaderFrame(640);
    Receive({HeaderFrame(640)});
    EXPECT_EQ(UnreadAfterTick(), 0);
    EXPECT_THAT(shown, ElementsAre("live 9882"));
    EXPECT_EQ((info.video + '|' + info.bitRate + '|' + info.audio).toStdString(),
              "640 x 480,  编码:H264|256 kbps,  15帧/秒|44100 hz,  64 kbps");

    // Both the empty header and the wider one differ from the header before, so each brings a new
    // relay.
    Receive({MakeFrame(FrameType::StreamHeader, {}), HeaderFrame(800)});
    EXPECT_EQ(UnreadAfterTick(), 0);
    EXPECT_THAT(shown, ElementsAre("live 9882", "live 9882", "live 9882"));
    EXPECT_TRUE(info.video.startsWith("800 x 480"));
}

TEST_F(LiveRoad, StaysInStepWhenTheHeaderComesAgainAfterASkip) {
    for (int round = 0; round < 2; ++round) {
        quelm.storedHeader = HeaderFrame(640);
        Receive({MakeFrame(FrameType::TagFragment, Bytes(200, 0xFF))});
        // The stored header is not part of data. Skipping its length as well would carry position
        // past the end, and the difference would wrap to a huge number.
        EXPECT_EQ(UnreadAfterTick(), 0);
    }
    EXPECT_THAT(shown, ElementsAre("live 9882"));
}

TEST_F(LiveRoad, LeavesAnUnfinishedFrameAndHoldsAKeyFrameBackOnce) {
    const Bytes key = MakeFrame(FrameType::KeyFragment, Bytes(6));
    const Bytes other = MakeFrame(FrameType::TagFragment, Bytes(6));
    Receive({other, key, other, key, other});
    quelm.data.pop_back();
    // Each frame takes 10 bytes, so 49 are waiting. The first tick takes one frame and stops
    // before the key frame, leaving 39; the second takes three more and leaves the 9 of the
    // unfinished one.
    EXPECT_EQ(UnreadAfterTick(), 39);
    EXPECT_EQ(UnreadAfterTick(), 9);
    quelm.data.push_back(0);
    Receive(std::vector(100, other));
    // Of the 101 whole frames now waiting, one tick takes 100.
    EXPECT_EQ(UnreadAfterTick(), 10);
}

TEST_F(LiveRoad, DropsDamagedFramesAndReportsHowWellTheRestPlays) {
    Bytes damaged = FragmentTag(MakeTag(TagType::Video, 9000, Bytes{0x27})).front();
    damaged.back() ^= 1;
    quelm.storedHeader = HeaderFrame(640);
    Receive({damaged, FragmentTag(MakeTag(TagType::Video, 4000, Bytes{0x27})).front()});
    ASSERT_EQ(UnreadAfterTick(), 0);
    // The server ends only after all that is due has been sent.
    Converse(ConnectToLoopback(9882), AfterHandshake(FromHex(kPlayLocal)));

    for (const char* report : {"Format 80", "Format 0"}) {
        // No frames arrive between the two rounds, so the second report falls to 0.
        clock.now += 5000;
        for (int tick = 0; tick < 10; ++tick) road->UpdatePlayStatus();
        EXPECT_EQ(quelm.calls.back(), report);
    }
    // The time comes from the frame at 4000 ms; the damaged one at 9000 would have given 9.
    EXPECT_EQ(playTime, 4);
    EXPECT_EQ(timesPlaying, 1) << "or a pause would not last";
}

}  // namespace
