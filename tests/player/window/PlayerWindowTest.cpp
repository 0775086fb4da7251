// The built Talvin, used with the mouse and the keyboard.
#include <gmock/gmock.h>

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <iostream>
#include <ranges>
#include <sstream>
#include <thread>

#include "shared/Profile.h"
#include "tests/support/Files.h"
#include "tests/support/SpeakerMonitor.h"
#include "tests/support/StatusText.h"
#include "tests/support/TalvinDriver.h"
#include "tests/support/recording/RecorderDriver.h"

namespace fs = std::filesystem;
using Button = CTalvinDriver::Button;

namespace {

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;
constexpr std::uint32_t kStatusBox = 0xC8E362;
// The amplitude of ffmpeg's sine source, an eighth of full scale. Measured levels are divided by
// it, so 1 means played at full volume.
constexpr double kToneLevel = 0.125;

/// A file manager's part: a window in the screen's corner from which one file is dragged.
class CDragSource : public QWidget {
public:
    // Without the window manager there is no frame and no placing, so the point 20,20 where the
    // drag begins is sure to lie inside.
    explicit CDragSource(const fs::path& file)
        : QWidget(nullptr, Qt::BypassWindowManagerHint), m_file(file.c_str()) {
        setGeometry(0, 0, 50, 50);
    }

protected:
    void mouseMoveEvent(QMouseEvent* /*event*/) override {
        auto* drag = new QDrag(this);  // the target asks for the data after exec has returned
        drag->setMimeData(new QMimeData);
        // fromLocalFile encodes characters such as "#" and spaces, which would otherwise cut or
        // change the name in the URL.
        drag->mimeData()->setUrls({QUrl::fromLocalFile(m_file)});
        drag->exec(Qt::CopyAction);
    }

private:
    QString m_file;
};

/// Drags the file into the middle of the screen until it has arrived.
bool DropFile(const fs::path& file, const std::function<bool()>& arrived) {
    CDragSource source(file);
    source.show();
    bool done = false;
    // Qt's drag needs the event loop on this thread, so the mouse is moved from another one. A
    // drag that gets lost is repeated after three seconds. An application object has to exist
    // before the call.
    const std::jthread user([&] {
        done = WaitUntil([&] {
            Drag(20, 20, 500, 350);
            return WaitUntil(arrived, 3s);
        });
        // Queued to the main thread, the exit takes effect even if it is asked for before exec has
        // begun. The result is written before it is queued, so it is final when exec returns.
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(); });
    });
    QApplication::exec();
    return done;
}

class PlayerWindow : public testing::Test {
protected:
    /// Five minutes of one colour and a tone.
    fs::path MakeClip(const std::string& name, const std::string& colour) {
        // Only two seconds are encoded, then copied 150 more times: 151 * 2 = 302 seconds. The
        // short file is shared by clips with the same extension and is overwritten each time; it
        // is finished with once MakeClip returns.
        const fs::path second = m_folder / ("second" + fs::path(name).extension().string());
        fs::path clip = m_folder / name;
        Execute({"ffmpeg", "-y", "-f", "lavfi", "-i", "color=" + colour + ":s=64x48:r=2:d=2", "-f", "lavfi",
                 "-i", "sine=440:r=22050:d=2", second});
        EXPECT_EQ(
            Execute({"ffmpeg", "-stream_loop", "150", "-i", second, "-c", "copy", "file:" + clip.string()})
                .exitCode,
            0);
        return clip;
    }

    static bool WaitForSize(const CTalvinDriver& talvin, int width, int height) {
        return WaitUntil([&] {
            const Area window = WindowArea(talvin.Window());
            return window.width == width && window.height == height;
        });
    }

    static bool WaitForTone(double least, double most) {
        return WaitUntil([&] {
            const Sound sound = ListenToSpeakers(300ms);
            const double level = ToneLevel(sound, 440) / kToneLevel;
            // An empty recording proves nothing, so it does not pass for silence. A measured 0.1
            // gives 0.1 / 0.125 = 0.8, which lies within the 0.6 to 1.2 used for full volume.
            return !sound.empty() && level >= least && level <= most;
        });
    }

    /// Mutes and unmutes, and expects each click to be heard within a tenth of a second. A busy machine
    /// may be slow to take a click, so the quickest of a few tries counts.
    static void ExpectMuteHeardAtOnce(const CTalvinDriver& talvin, const char* where) {
        constexpr auto kAtOnce = 100ms;
        CSpeakerMonitor speakers;
        // The pointer is put over the button beforehand, so that its way there is not part of the
        // measured time. Sound has to be playing when this is called.
        talvin.Hover(Button::Mute);
        const auto mute = [] { ClickHere(); };
        // Starting values above any real measurement let the loop begin and the first try replace
        // them.
        std::chrono::milliseconds silenced = 1h, restored = 1h;
        // The best times may come from different tries: 140 and 60 ms, then 80 and 120 ms, leave
        // 80 and 60, which pass. Each try clicks twice, so the next one starts with sound again.
        for (int attempt = 0; attempt < 3 && std::max(silenced, restored) > kAtOnce; ++attempt) {
            const auto silent = speakers.TimeToChange(false, mute);
            const auto sounding = speakers.TimeToChange(true, mute);
            // A failed assertion leaves only this function, and the calling test goes on.
            ASSERT_TRUE(silent) << where;
            ASSERT_TRUE(sounding) << where;
            silenced = std::min(silenced, *silent);
            restored = std::min(restored, *sounding);
            std::cout << where << ": silent " << silent->count() << " ms after the click, sounding again "
                      << sounding->count() << " ms after the next\n";
        }
        EXPECT_LE(silenced, kAtOnce) << where;
        EXPECT_LE(restored, kAtOnce) << where;
    }

    CTempDir m_folder;
    // The player's own settings file: what a test writes here before the launch is there for the
    // player, and what the player saves can be read back.
    CProfile m_profile{CTalvinDriver::ProfilePath()};
};

TEST_F(PlayerWindow, MovesResizesFillsTheScreenAndClosesOnlyByItsButton) {
    CTalvinDriver talvin({MakeClip("clip.wmv", "red")});
    ASSERT_TRUE(talvin.WaitFor(kRed));
    const Area start = WindowArea(talvin.Window());
    // The window opens in the middle of a 1280 by 800 screen: (1280 - 912) / 2 = 184 and (800 -
    // 569) / 2 = 115, rounded down.
    EXPECT_THAT(start, testing::FieldsAre(184, 115, 912, 569));
    // Escape must not close an ordinary window; all the steps below need it to be still there.
    PressKey("Escape");

    talvin.Press(Button::Full);
    // The clip is 4:3 and keeps its shape: 800 * 4 / 3 = 1066 columns of red, with the rest of the
    // width left over.
    ASSERT_TRUE(WaitUntil([] { return Screenshot().Count(kRed, 24) == 1066 * 800; }));
    PressKey("Escape");
    ASSERT_TRUE(WaitForSize(talvin, 912, 569));
    ASSERT_TRUE(talvin.WaitFor(kRed));

    talvin.ChooseFromMenu({"f"});
    ASSERT_TRUE(WaitForSize(talvin, 1280, 800));
    Execute({"xdotool", "mousemove", "640", "400", "click", "--repeat", "2", "--delay", "30", "1"});
    ASSERT_TRUE(WaitForSize(talvin, 912, 569));

    // The window manager takes a drag over when it gets to it, and may miss a quick one.
    EXPECT_TRUE(WaitUntil([&] {
        // The area is read before the drag, so a success shows on the following try. The drag asks
        // for far less than 800 by 400, the size at which the window stops shrinking.
        const Area now = WindowArea(talvin.Window());
        Drag(now.x + now.width - 3, now.y + now.height - 3, 300, 300);
        return now.width == 800 && now.height == 400;
    }));
    EXPECT_TRUE(WaitUntil([&] {
        const Area now = WindowArea(talvin.Window());
        // Once the window has moved it is not dragged again, as another drag would start from an
        // outdated place.
        if (now.y == start.y) Drag(now.x + 400, now.y + 10, now.x + 400, now.y + 100);
        return now.y > start.y;
    }));
    talvin.Press(Button::Maximize);
    ASSERT_TRUE(WaitForSize(talvin, 1280, 800));

    talvin.Press(Button::Close);
    EXPECT_EQ(talvin.Process().Wait(), 0);
}

TEST_F(PlayerWindow, PauseMuteAndVolumeReachTheGraphAndThePage) {
    // The capital extension is deliberate input: the file has to open just like one in small
    // letters.
    const CTalvinDriver talvin({MakeClip("clip.WMV", "red")});
    ASSERT_TRUE(WaitForTone(0.6, 1.2));
    talvin.ClickSeekBar(0.2);
    talvin.Press(Button::Play);
    ASSERT_TRUE(WaitForTone(0, 0.01));
    talvin.Press(Button::Play);
    ASSERT_TRUE(WaitForTone(0.6, 1.2));
    talvin.Press(Button::Mute);
    ASSERT_TRUE(WaitForTone(0, 0.01));

    ASSERT_TRUE(talvin.OpenFile(MakeClip("clip.mp4", "blue")));
    // Muting the last file does not carry over: the next one is heard at full volume although mute
    // was pressed and never released.
    ASSERT_TRUE(WaitForTone(0.6, 1.2));
    talvin.ClickVolumeBar(0.5);
    // Loudness does not follow the bar in a straight line. Half way along it, between 0.12 and 0.3
    // of the full level is expected, not 0.5.
    ASSERT_TRUE(WaitForTone(0.12, 0.3));
    talvin.Press(Button::Mute);
    ASSERT_TRUE(WaitForTone(0, 0.01));
}

TEST_F(PlayerWindow, MuteIsHeardAtOnceInTheGraphAndThePage) {
    const CTalvinDriver talvin({MakeClip("clip.avi", "red")});
    ASSERT_TRUE(WaitForTone(0.6, 1.2));
    ExpectMuteHeardAtOnce(talvin, "graph");
    ASSERT_TRUE(talvin.OpenFile(MakeClip("clip.mp4", "blue")));
    ASSERT_TRUE(WaitForTone(0.6, 1.2));
    ExpectMuteHeardAtOnce(talvin, "page");
}

// Only the player takes a page anywhere: not the page's menu, nor a mouse's back and forward buttons,
// nor the keys that go back and forward in a browser.
TEST_F(PlayerWindow, TheLessonPlaysOnAfterThePagesMenuAndTheBackButtons) {
    CTalvinDriver talvin({MakeClip("clip.mp4", "blue")});
    ASSERT_TRUE(talvin.WaitFor(kBlue));
    ASSERT_TRUE(WaitForTone(0.6, 1.2));
    const Area window = WindowArea(talvin.Window());
    const int x = window.x + 300, barY = window.y + window.height - 76;

    // The windows that come with the menu; the video has some of its own.
    std::vector<WindowId> before;
    // On the first call the list of earlier windows is still empty, so all are returned and become
    // that list. Later calls return only windows that have appeared since.
    const auto windows = [&] {
        const Outcome found =
            Execute({"xdotool", "search", "--onlyvisible", "--pid", std::to_string(talvin.Process().Id())});
        std::vector<WindowId> ids;
        for (std::istringstream lines(found.out); WindowId id : std::views::istream<WindowId>(lines))
            if (std::ranges::find(before, id) == before.end()) ids.push_back(id);
        return ids;
    };
    before = windows();
    Click(x, barY, 3);
    ASSERT_TRUE(WaitUntil([&] { return windows().size() == 1; }));
    KeepScreenshot("page-menu");
    PressKey("Escape");
    ASSERT_TRUE(WaitUntil([&] { return windows().empty(); }));
    // Over the page's text of the time, where a click does nothing but give the page the keyboard.
    MoveMouse(window.x + 593, barY);
    // The left click comes first, because the keys below reach the page only once it has the
    // keyboard.
    for (const int button : {1, 8, 9}) ClickHere(button);
    for (const char* keys : {"alt+Left", "alt+Right", "BackSpace"}) PressKey(keys);

    EXPECT_TRUE(WaitForTone(0.6, 1.2));
    EXPECT_TRUE(talvin.Shows(kBlue));
    EXPECT_TRUE(talvin.ShowsPlaying());
    KeepScreenshot("page-after-back");
}

TEST_F(PlayerWindow, DroppedFileTakesThePlaceOfTheOneThatPlays) {
    // QApplication keeps a reference to this, so it has to outlive the object. The test process
    // itself is the file manager here.
    int argc = 0;
    const QApplication fileManager(argc, nullptr);
    const fs::path silent = m_folder / "silent.wmv";
    // The same picture without its sound track. Making it also creates loud.wmv, which the player
    // is started with below.
    Execute({"ffmpeg", "-i", MakeClip("loud.wmv", "red"), "-an", "-c", "copy", silent});
    const CTalvinDriver talvin({m_folder / "loud.wmv"});
    ASSERT_TRUE(talvin.WaitFor(kRed));

    ASSERT_TRUE(DropFile(MakeClip("课 #1.mp4", "blue"), [&] { return talvin.Shows(kBlue); }));
    ASSERT_TRUE(DropFile(silent, [&] { return talvin.Shows(kRed); }));
    // Both files before this one have a tone, so silence shows that neither plays on behind the
    // new picture.
    EXPECT_TRUE(WaitForTone(0, 0.01));
}

TEST_F(PlayerWindow, BadFilesLeaveThePlayerReadyForTheNext) {
    const fs::path good = MakeClip("good.wmv", "red");
    const Bytes whole = ReadFile(MakeClip("whole.mp4", "blue"));
    // Nothing at all, an MP4 cut in half, one without its first 100 bytes under a WMV name, and a
    // whole one that claims to be a Flash film. The views point into the bytes read above and copy
    // nothing.
    const std::pair<const char*, ByteView> files[] = {
        {"empty.avi", {}},
        {"short.mp4", ByteView(whole).first(whole.size() / 2)},
        {"noise.wmv", ByteView(whole).subspan(100)},
        {"wrong.swf", whole},
    };
    // The newest history entry names a file that does not exist. It has to be written before the
    // player starts, and the menu keys below choose it.
    m_profile.WriteProfileString("history", "L1", (m_folder / "gone.flv").string());
    const CTalvinDriver talvin;
    ASSERT_TRUE(talvin.WaitForStartView());
    talvin.ChooseFromMenu({"Down", "Down", "Down", "Right", "Return"});

    for (const auto& [name, contents] : files) {
        WriteFile(m_folder / name, contents);
        ASSERT_TRUE(talvin.OpenFile(m_folder / name));
    }
    // The extension is unknown but the contents are a good WMV file, which must play by what it
    // holds.
    fs::copy(good, m_folder / "misnamed.txt");
    ASSERT_TRUE(talvin.OpenFile(m_folder / "misnamed.txt"));
    EXPECT_TRUE(talvin.WaitFor(kRed));
}

// One that Orvex did not finish, one whose beginning is lost, and a folder given on the command line.
TEST_F(PlayerWindow, AFileThatCannotBePlayedSaysSoAndLeavesTheControlsStopped) {
    const Bytes whole = ReadFile(MakeClip("whole.mp4", "blue"));
    Bytes avi = ReadFile(MakeClip("whole.avi", "red"));
    // Zeroing the first 4096 bytes wipes out the RIFF header and leaves the file's length as it
    // was.
    std::fill_n(avi.begin(), 4096, 0);
    const std::pair<const char*, ByteView> files[] = {{"killed.mp4", ByteView(whole).first(whole.size() / 2)},
                                                      {"zeroed.avi", avi}};
    const auto expectStopped = [](const CTalvinDriver& talvin, const std::string& name) {
        EXPECT_TRUE(WaitForStatus(talvin, "文件无法播放")) << name;
        KeepScreenshot("cannot-play-" + name);
        // This needs a working recording as well as silence, so a dead sound server would not
        // pass.
        EXPECT_TRUE(WaitForTone(0, 0.01)) << name;
        EXPECT_FALSE(talvin.ShowsPlaying()) << name;
    };
    {
        const CTalvinDriver talvin;
        ASSERT_TRUE(talvin.WaitForStartView());
        for (const auto& [name, contents] : files) {
            WriteFile(m_folder / name, contents);
            ASSERT_TRUE(talvin.OpenFile(m_folder / name));
            expectStopped(talvin, name);
        }
    }
    const fs::path folder = m_folder / "lessons";
    fs::create_directory(folder);
    // The player of the block above is gone by now, so the status and window seen here belong to
    // this one.
    const CTalvinDriver talvin({folder.string() + "/"});
    expectStopped(talvin, "folder");
}

TEST_F(PlayerWindow, PlaysWithoutCodecLibraryQuelmOrSoundServer) {
    const fs::path folder = m_folder / "播放 #器";
    fs::create_directories(folder / "web");
    fs::copy(CTalvinDriver::BuiltFolder() / "Talvin", folder);
    // Libraries are left out of the copy, so the player has to manage without them. The folder's
    // name, with its space, "#" and Chinese characters, is a test of its own.
    for (const fs::path& file : fs::directory_iterator(CTalvinDriver::BuiltFolder() / "web"))
        if (file.extension() != ".so" && fs::is_regular_file(file)) fs::copy(file, folder / "web");
    const fs::path clip = MakeClip("clip.wmv", "red");
    Execute({"pactl", "exit"});

    // Started before the player, so that this box can be answered while the constructor below is
    // still at work.
    const std::jthread user([] { EXPECT_TRUE(AnswerBox("^Talvin$")); });
    const CTalvinDriver talvin({clip}, folder);
    ASSERT_TRUE(AnswerBox("^Error$"));
    EXPECT_TRUE(talvin.WaitFor(kRed));
}

TEST_F(PlayerWindow, HistoryReopensAndSettingsAreCheckedAndKept) {
    // Each odd character could be misread in a URL: "#" and "?" would end the path, and "%41"
    // would turn into "A".
    const fs::path clip = MakeClip("课 #1?&%41.flv", "blue");
    const CTalvinDriver talvin({fs::relative(clip)});
    ASSERT_TRUE(talvin.WaitFor(kBlue));
    // The player was given a relative path but has to store the full one, which stays valid from
    // any working folder.
    EXPECT_EQ(m_profile.GetProfileString("history", "L1"), clip);
    talvin.Press(Button::Stop);
    ASSERT_TRUE(talvin.WaitForStartView());
    talvin.ChooseFromMenu({"Down", "Down", "Down", "Right", "Return"});
    ASSERT_TRUE(talvin.WaitFor(kBlue));

    EXPECT_GT(Screenshot().Count(kStatusBox), 0);
    talvin.Press(Button::Settings);
    const std::optional<WindowId> dialog = WaitForWindow("^系统设置$");
    if (!dialog) FAIL() << "no settings dialog";
    Activate(*dialog);
    TypeText("1001");
    PressKey("Return");
    ASSERT_TRUE(AnswerBox("^Talvin$"));
    // 1001 is one above the limit, so a message appears and nothing is saved. The dialog stays
    // open for the second try.
    EXPECT_EQ(m_profile.GetProfileString("KZStream", "MaxCon"), "");
    Activate(*dialog);
    // The tabs lead from the number to the box for showing the time, and the space switches it
    // off. Both settings are saved by the one Return.
    TypeText("1000\t\t\t ");
    PressKey("Return");
    // The status box disappears without a restart. Waiting for that also gives the player time to
    // save before the profile is read.
    EXPECT_TRUE(WaitUntil([] { return Screenshot().Count(kStatusBox) == 0; }));
    EXPECT_EQ(m_profile.GetProfileString("KZStream", "MaxCon"), "1000");
    EXPECT_EQ(m_profile.GetProfileString("KZStream", "ShowTime"), "0");
}

TEST_F(PlayerWindow, RegisteredProtocolStartsThePlayer) {
    {
        const CTalvinDriver talvin;
        ASSERT_TRUE(talvin.WaitForStartView());
        talvin.ChooseFromMenu({"Up", "Up", "Right", "e"});
        ASSERT_TRUE(AnswerBox("^注册浏览器协议$", "alt+y"));
        ASSERT_TRUE(AnswerBox("^Talvin$"));
    }
    // The first player has to be gone, or its window would be taken for the one that the link
    // opens.
    ASSERT_TRUE(WaitForNoWindow("^P2P播放器$"));
    const CProcess browser({"xdg-open", "kzmp://127.0.0.1:9032/5"});
    EXPECT_TRUE(WaitForWindow("^P2P播放器$"));
}

}  // namespace
