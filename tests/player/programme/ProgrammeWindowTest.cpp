// The built Talvin, Quelm, programme server and broadcaster together.
#include <gmock/gmock.h>

#include <thread>

#include "player/live/rtmp/Loopback.h"
#include "tests/support/Media.h"
#include "tests/support/StatusText.h"
#include "tests/support/TalvinDriver.h"
#include "tests/support/live/Conversation.h"
#include "tests/support/live/Station.h"

namespace {

using Button = CTalvinDriver::Button;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr std::uint16_t kLocalPort = 9882;

constexpr std::uint32_t kOrange = 0xF08020;
constexpr std::uint32_t kViolet = 0x9030E0;

[[nodiscard]] bool TypeInto(const std::string& title, const std::string& text) {
    const std::optional<WindowId> dialog = WaitForWindow(title);
    if (!dialog) return false;
    Activate(*dialog);
    TypeText(text);
    PressKey("Return");
    return true;
}

[[nodiscard]] bool EnterAddress(const CTalvinDriver& talvin, const std::string& address) {
    if (!talvin.WaitForStartView()) return false;
    talvin.ChooseFromMenu({"g"});
    return TypeInto("^输入直播地址$", address);
}

/// Of the chat strip, measured from the window's bottom right corner.
void ClickInStrip(const CTalvinDriver& talvin, int left, int up) {
    const Area window = WindowArea(talvin.Window());
    Click(window.x + window.width - left, window.y + window.height - up);
}

/// The top of the chat, which is blank until a line comes.
Picture ChatLines(const CTalvinDriver& talvin) {
    const Area window = WindowArea(talvin.Window());
    return Screenshot().Crop({window.x + window.width - 260, window.y + 72, 250, 100});
}

[[nodiscard]] bool WaitForTone() {
    return WaitUntil([] { return ToneLevel(ListenToSpeakers(500ms), kMicrophoneHertz) > 0.2; });
}

/// From now on a newcomer reaches only the server, the first Talvin and its own relay.
void CutOffTheSource() {
    ASSERT_EQ(
        Execute(
            {"nft",
             "add table ip t; add chain ip t c { type filter hook output priority 0; };"
             "add rule ip t c tcp flags == syn tcp dport != { 9002, 9032, 9882-9981 } reject with tcp reset;"
             "add rule ip t c udp sport 9032 accept; add rule ip t c udp dport != 9032 drop"})
            .exitCode,
        0);
}

TEST(ProgrammeWindow, OneTalvinFeedsAnotherAndBothSeeTheChat) {
    CStation station({"--password", "se:cret"});
    station.Broadcast("--live", station.Record({kOrange, kViolet}, 1s));

    const CTalvinDriver first({"KZMP://127.0.0.1:9032/1#wrong"});
    ASSERT_TRUE(TypeInto("^密码错误$", "se:cret"));
    ASSERT_TRUE(first.WaitFor(kOrange));
    ASSERT_TRUE(WaitForTone());

    CutOffTheSource();
    const CTalvinDriver second({"kzmp://127.0.0.1:9032/1#se:cret"});
    Activate(second.Window());
    ASSERT_TRUE(second.WaitFor(kViolet));
    ASSERT_TRUE(second.WaitFor(kOrange));

    ClickInStrip(second, 130, 125);
    TypeText("<mark>hello, everybody</mark>");
    PressKey("Return");
    for (const CTalvinDriver* talvin : {&second, &first}) {
        Activate(talvin->Window());
        constexpr std::uint32_t kLetters = 0xE4E9E5, kMarked = 0xFFFF00;
        EXPECT_TRUE(WaitUntil([&] { return ChatLines(*talvin).Count(kLetters, 40) > 50; }));
        EXPECT_EQ(ChatLines(*talvin).Count(kMarked), 0);
    }
    const std::string profile(AsText(ReadFile(CTalvinDriver::ProfilePath())));
    EXPECT_THAT(profile, HasSubstr("L1=127.0.0.1:9032/1\n"));
    EXPECT_THAT(profile, testing::Not(HasSubstr("#")));
}

TEST(ProgrammeWindow, AScreenshotIsUploadedAndAPauseEndsInTheLiveProgramme) {
    CStation station;
    const CProgrammeTool& source = station.Broadcast("--live", station.Record({kOrange}, 2s));
    CTalvinDriver talvin;
    ASSERT_TRUE(EnterAddress(talvin, "1"));
    ASSERT_TRUE(talvin.WaitFor(kOrange));

    ClickInStrip(talvin, 200, 87);
    const std::optional<WindowId> bar = WaitForWindow("^截图$");
    ASSERT_TRUE(bar);
    // By its grip, so that the frame comes to lie over the patch of colour.
    const Area from = WindowArea(bar.value_or(0));
    const Area window = WindowArea(talvin.Window());
    const int x = window.x + 360, y = window.y + 290;
    Drag(from.x + from.width / 2, from.y + from.height / 2, x, y);
    ASSERT_TRUE(WaitUntil([&] { return WindowArea(bar.value_or(0)).x == x - from.width / 2; }));
    Click(x - from.width / 3, y);

    ASSERT_TRUE(source.WaitFor("\n\timg"));
    const std::filesystem::path shot = *std::filesystem::directory_iterator(station.UploadFolder());
    EXPECT_THAT(shot.filename().string(), testing::MatchesRegex("img[0-9]{2}_[0-9]{2}_[0-9]{2}\\.jpg"));
    EXPECT_THAT(source.Output(), HasSubstr(shot.filename()));
    EXPECT_EQ(DecodePicture(shot).Count(kOrange, 24), 188 * 88);
    EXPECT_TRUE(is_empty(std::filesystem::path(std::getenv("HOME")) / ".local/share/Orvex"));

    // Strangers who take every place of the relay, while the page goes away and joins it anew.
    std::vector<CFileDescriptor> stalled(100);
    for (CFileDescriptor& each : stalled) {
        each = ConnectToLoopback(kLocalPort);
        SendAll(each, FromHex("03 00000000 0000"));
    }
    talvin.Press(Button::Play);
    EXPECT_TRUE(WaitUntil([] { return ToneLevel(ListenToSpeakers(700ms), kMicrophoneHertz) < 0.01; }));
    talvin.Press(Button::Play);
    EXPECT_TRUE(WaitForTone());

    // The relay lets them go in the end, as they hang on, and serves somebody else.
    for (const CFileDescriptor& each : stalled) ASSERT_TRUE(WaitUntilClosed(each));
    const std::filesystem::path dumped = station.UploadFolder() / "rtmpdump.flv";
    const CProcess rtmpdump({"rtmpdump", "-q", "-r", "rtmp://127.0.0.1:9882/KZChat/local", "--live", "-C",
                             "S:a", "-C", "S:b", "-o", dumped});
    EXPECT_TRUE(WaitUntil([&] { return exists(dumped) && file_size(dumped) > 100'000; }));
    EXPECT_THAT(
        Execute({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0", dumped})
            .out,
        HasSubstr("h264"));
    EXPECT_THAT(talvin.WindowTitles(), ElementsAre("P2P播放器"));

    talvin.Press(Button::Close);
    EXPECT_EQ(talvin.Process().Wait(), 0);
    EXPECT_TRUE(station.Server().WaitFor("left"));
}

TEST(ProgrammeWindow, AnOnDemandFilePlaysToItsEndAndSeeksWhileStrangersAskForIt) {
    // A folder of its own, or it would resume the download of another test.
    const CTempDir temporary;
    setenv("TMPDIR", temporary.Path().c_str(), 1);
    CStation station;
    const std::filesystem::path file = station.Record({kOrange, kViolet}, 8s, 2);
    station.Broadcast("--file", file);

    // Local programs that ask the web server for the lesson all the while, by names that the page would
    // use and by names that none should.
    const std::filesystem::path stolen = temporary.Path() / "stolen";
    const CProcess strangers({"sh", "-c",
                              "while :; do for name in aaa.flv 'aaa.flv?key=0' ../../etc/passwd.flv; do curl "
                              "-s -m 1 --noproxy '*' "
                              "--path-as-is \"http://127.0.0.1:9882/$name\" >>'" +
                                  stolen.string() + "'; done; sleep 0.1; done"});
    const CTalvinDriver talvin;
    ASSERT_TRUE(EnterAddress(talvin, "127.0.0.1:9032/lesson.flv"));
    ASSERT_TRUE(talvin.WaitFor(kOrange));
    EXPECT_TRUE(WaitForTone());
    KeepScreenshot("ondemand-orange");

    // One that asks and never reads, and two that say what none should.
    const CFileDescriptor slow = ConnectToLoopback(kLocalPort);
    SendAll(slow, AsBytes("GET /aaa.flv HTTP/1.1\r\n\r\n"));
    const CProcess longPath({"curl", "-s", "-m", "5", "--noproxy", "*",
                             "http://127.0.0.1:9882/" + std::string(41'000, 'a') + ".flv"});
    const CFileDescriptor noBlank = ConnectToLoopback(kLocalPort);
    SendAll(noBlank, AsBytes("GET /" + std::string(50'000, 'a')));

    // The lesson plays on into its second colour, and to its end, where the page's bar is full.
    ASSERT_TRUE(talvin.WaitFor(kViolet));
    KeepScreenshot("ondemand-violet");
    const Area window = WindowArea(talvin.Window());
    const int barY = window.y + window.height - 87;
    constexpr std::uint32_t kPlayed = 0x43B556;
    EXPECT_TRUE(WaitUntil([&] {
        return Screenshot().Crop({window.x + 520, barY - 3, 10, 7}).Count(kPlayed, 24) > 10;
    }));
    KeepScreenshot("ondemand-end");

    // The page's own seek still reaches the file.
    EXPECT_TRUE(WaitUntil([&] {
        Click(window.x + 150, barY);
        return talvin.Shows(kOrange);
    }));
    KeepScreenshot("ondemand-seek");
    EXPECT_EQ(std::filesystem::file_size(stolen), 0);
    EXPECT_THAT(talvin.WindowTitles(), ElementsAre("P2P播放器"));
    unsetenv("TMPDIR");
}

// Each plays the lesson and says so, stops at its end and says where it is, and plays it again on Play. The
// second has the whole file from the first at once.
TEST(ProgrammeWindow, OnDemandViewersStatusFollowsTheirPlayingToTheEnd) {
    const CTempDir temporary;
    setenv("TMPDIR", temporary.Path().c_str(), 1);
    CStation station;
    const std::filesystem::path file = station.Record({kOrange, kViolet}, 4s, 2);
    station.Broadcast("--file", file);
    const int seconds = static_cast<int>(std::stod(Probe(file, "format=duration")));
    char end[16];
    std::snprintf(end, sizeof end, "00:%02d/00:%02d", seconds, seconds);

    const auto playToTheEnd = [&](const CTalvinDriver& talvin, const char* which) {
        ASSERT_TRUE(EnterAddress(talvin, "127.0.0.1:9032/lesson.flv")) << which;
        ASSERT_TRUE(talvin.WaitFor(kOrange)) << which;
        EXPECT_TRUE(WaitForStatus(talvin, "开始播放")) << which;
        ASSERT_TRUE(talvin.WaitFor(kViolet)) << which;
        // A seek in the page's bar asks for the file anew, and the library says again that it has all of it.
        const Area window = WindowArea(talvin.Window());
        ASSERT_TRUE(WaitUntil([&] {
            Click(window.x + 150, window.y + window.height - 87);
            return talvin.Shows(kOrange);
        })) << which;
        ASSERT_TRUE(talvin.WaitFor(kViolet)) << which;
        EXPECT_TRUE(StatusSays(talvin, "开始播放")) << which;
        EXPECT_TRUE(talvin.ShowsPlaying()) << which;
        ASSERT_TRUE(WaitUntil([&] { return !talvin.ShowsPlaying(); })) << which;
        KeepScreenshot(std::string("ondemand-end-") + which);
        EXPECT_TRUE(WaitForStatus(talvin, end)) << which;
        EXPECT_TRUE(WaitUntil([&] { return !talvin.PageShowsPlaying(true); })) << which;
        EXPECT_TRUE(talvin.Shows(kViolet)) << which;

        // The window's own bar shows the download, and the page's bar seeks: a click on the window's moves
        // neither its knob nor the lesson.
        const Area bar{window.x + 8, window.y + window.height - 70, window.width - 24, 11};
        const Picture before = Screenshot().Crop(bar);
        talvin.ClickSeekBar(0.5);
        std::this_thread::sleep_for(700ms);
        EXPECT_EQ(Psnr(Screenshot().Crop(bar), before), kIdenticalPsnr) << which;
        EXPECT_TRUE(talvin.Shows(kViolet)) << which;
        EXPECT_FALSE(talvin.ShowsPlaying()) << which;

        talvin.Press(Button::Play);
        EXPECT_TRUE(talvin.WaitFor(kOrange)) << which;
        EXPECT_TRUE(talvin.ShowsPlaying()) << which;
        EXPECT_TRUE(WaitUntil([&] { return talvin.PageShowsPlaying(true); })) << which;
        EXPECT_TRUE(WaitForStatus(talvin, "开始播放")) << which;
    };
    const CTalvinDriver first;
    playToTheEnd(first, "first");
    // It lies over the first one.
    const CTalvinDriver second;
    playToTheEnd(second, "second");
    unsetenv("TMPDIR");
}

}  // namespace
