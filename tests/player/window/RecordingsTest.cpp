// What the built Orvex records, played in the built Talvin.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "recorder/engine/FormatList.h"
#include "recorder/movie/pack/SwfReader.h"
#include "shared/ByteReader.h"
#include "tests/support/StatusText.h"
#include "tests/support/TalvinDriver.h"
#include "tests/support/recording/Canvas.h"
#include "tests/support/recording/RecorderDriver.h"

namespace fs = std::filesystem;
using Button = CTalvinDriver::Button;

namespace {

constexpr std::uint32_t kOpening = 0xF80000;
constexpr std::uint32_t kEnding = 0x0000F8;
constexpr double kAudible = 0.02;

/// Where a lesson shows its time, and so what it shows at its end.
enum class Road { Graph, Movie, Page };

/// A lesson whose first third has one colour and whose rest has another.
fs::path Record(int formatIndex, const CTempDir& folder) {
    CCanvas canvas;
    const auto fill = [&canvas](std::uint32_t colour) {
        canvas.Show(Picture::Filled(canvas.Screen().width, canvas.Screen().height, colour));
    };
    CRecorderDriver orvex(formatIndex);
    fill(kOpening);
    if (!orvex.Launch() || !orvex.Start()) return {};
    // On a busy machine the start is noticed late, and the ending has to grow with the opening.
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(1s);
    fill(kEnding);
    std::this_thread::sleep_for((std::chrono::steady_clock::now() - start) * 2.5);
    if (!orvex.Stop()) return {};
    fill(0);  // a window that is not painted yet shows what was behind it

    const fs::path recording = orvex.Recordings().at(0);
    fs::path awkward = folder / ("第 1 课 #?&%41" + recording.extension().string());
    fs::copy_file(recording, awkward);
    return awkward;
}

struct Variant {
    const char* name;
    int formatIndex;
    Road road;
};

/// What the status box says at the end: the time or the frame, out of the whole.
std::string EndText(const fs::path& file, Road road) {
    if (road == Road::Movie) {
        const int frames = ReadSwf(ReadFile(file)).value_or(SwfMovie{}).frameCount;
        return std::to_string(frames) + "/" + std::to_string(frames);
    }
    const int seconds = static_cast<int>(std::stod(Probe(file, "format=duration")));
    char time[16];
    std::snprintf(time, sizeof time, "00:%02d/00:%02d", seconds, seconds);
    return time;
}

/// At its end a lesson stands at its last picture with the controls stopped, silent, and says that it is at
/// its end.
void ExpectAtTheEnd(const CTalvinDriver& talvin, const fs::path& file, Road road, const std::string& when) {
    SCOPED_TRACE(when);
    ASSERT_TRUE(WaitUntil([&] { return !talvin.ShowsPlaying(); }, 20s)) << "the button never stopped";
    KeepScreenshot("lesson-end-" + when);
    EXPECT_TRUE(talvin.Shows(kEnding));
    if (road == Road::Page)
        EXPECT_TRUE(WaitUntil([&] { return !talvin.PageShowsPlaying(); }));
    else
        EXPECT_TRUE(WaitForStatus(talvin, EndText(file, road)));
    const Sound sound = ListenToSpeakers(600ms);
    EXPECT_FALSE(sound.empty());
    EXPECT_LT(ToneLevel(sound, kMicrophoneHertz), kAudible);
    // It stays so, rather than start again.
    EXPECT_FALSE(talvin.ShowsPlaying());
    EXPECT_TRUE(talvin.Shows(kEnding));
}

class Recordings : public testing::TestWithParam<Variant> {};

TEST_P(Recordings, PlayPauseSeekAndStop) {
    const CTempDir folder;
    const fs::path file = Record(GetParam().formatIndex, folder);
    ASSERT_FALSE(file.empty());
    const CTalvinDriver talvin({file});
    const Road road = GetParam().road;
    const auto seek = std::bind_front(
        road == Road::Page ? &CTalvinDriver::ClickPageBar : &CTalvinDriver::ClickSeekBar, &talvin);

    // It plays by itself to its end, and stands there while it is sent back and forth. The window's button
    // shows Play until the file is open.
    ASSERT_TRUE(talvin.WaitFor(kEnding));
    ExpectAtTheEnd(talvin, file, road, "first");
    seek(0);
    ASSERT_TRUE(talvin.WaitFor(kOpening));
    seek(0.8);
    ASSERT_TRUE(talvin.WaitFor(kEnding));
    seek(0);
    ASSERT_TRUE(talvin.WaitFor(kOpening));
    EXPECT_LT(ToneLevel(ListenThroughout(400ms), kMicrophoneHertz), kAudible);
    const Picture view = talvin.View();
    EXPECT_EQ(view.Crop({view.width / 3, view.height / 2, 1, 1}).Count(kOpening, 8), 1)
        << "not paused, or off colour";

    auto heard = std::async([] {
        return WaitUntil([] { return ToneLevel(ListenToSpeakers(300ms), kMicrophoneHertz) > kAudible; });
    });
    talvin.Press(Button::Play);
    EXPECT_TRUE(heard.get());
    ExpectAtTheEnd(talvin, file, road, "again");

    // Play starts it again from its beginning.
    talvin.Press(Button::Play);
    EXPECT_TRUE(talvin.WaitFor(kOpening));
    EXPECT_TRUE(talvin.ShowsPlaying());
    if (road == Road::Page) {
        EXPECT_TRUE(WaitUntil([&] { return talvin.PageShowsPlaying(); }));
    }
    // Nothing is open, so nothing's time is shown.
    talvin.Press(Button::Stop);
    EXPECT_TRUE(talvin.WaitForStartView());
    EXPECT_TRUE(WaitForStatus(talvin, ""));
    std::this_thread::sleep_for(1s);
    EXPECT_TRUE(StatusSays(talvin, ""));
}

const Variant kVariants[] = {
    {"Avi", kAviOwnCodec, Road::Graph},
    {"WmvVideo", kWmvVideo, Road::Graph},
    {"WmvScreen", kWmvScreen, Road::Graph},
    {"SwfOwnCodec", kSwfOwnCodec, Road::Movie},
    {"SwfPictures", kSwfPictures, Road::Movie},
    {"FlvH264", kFlvH264, Road::Page},
    {"FlvScreenVideo", kFlvScreenVideo, Road::Page},
    {"Mp4", kMp4H264, Road::Page},
};

INSTANTIATE_TEST_SUITE_P(Talvin, Recordings, testing::ValuesIn(kVariants),
                         [](const auto& variant) { return variant.param.name; });

/// While it lives, the programs that start load this library first. A sanitized program is told that it
/// need not come before its runtime, which does not take its calls.
class CPreload {
public:
    explicit CPreload(const std::string& library) {
        setenv("LD_PRELOAD", library.c_str(), 1);
        if (const char* options = std::getenv("ASAN_OPTIONS")) m_sanitizerOptions = options;
        setenv("ASAN_OPTIONS", (m_sanitizerOptions.value_or("") + ":verify_asan_link_order=0").c_str(), 1);
    }
    CPreload(const CPreload&) = delete;
    CPreload& operator=(const CPreload&) = delete;
    ~CPreload() {
        unsetenv("LD_PRELOAD");
        m_sanitizerOptions ? setenv("ASAN_OPTIONS", m_sanitizerOptions->c_str(), 1)
                           : unsetenv("ASAN_OPTIONS");
    }

private:
    std::optional<std::string> m_sanitizerOptions;
};

/// Talvin with a sound library whose stream, once it starts to play a second time, says a time ages ahead
/// and keeps it, as the sound server's client library does after a seek on a busy machine.
CTalvinDriver TalvinWithALeapingSoundClock(const fs::path& file) {
    const CPreload leaping(LEAPING_SOUND_CLOCK);
    return CTalvinDriver({file});
}

class SoundClock : public testing::TestWithParam<Variant> {};

TEST_P(SoundClock, ThatLeapsAfterASeekStillLetsTheLessonPlayToItsEnd) {
    const CTempDir folder;
    const fs::path file = Record(GetParam().formatIndex, folder);
    ASSERT_FALSE(file.empty());
    const CTalvinDriver talvin = TalvinWithALeapingSoundClock(file);
    const Road road = GetParam().road;

    ASSERT_TRUE(talvin.WaitFor(kEnding));
    ASSERT_TRUE(WaitUntil([&] { return !talvin.ShowsPlaying(); }, 20s));
    road == Road::Page ? talvin.ClickPageBar(0) : talvin.ClickSeekBar(0);
    ASSERT_TRUE(talvin.WaitFor(kOpening));
    auto heard = std::async([] {
        return WaitUntil([] { return ToneLevel(ListenToSpeakers(300ms), kMicrophoneHertz) > kAudible; });
    });
    talvin.Press(Button::Play);
    EXPECT_TRUE(heard.get());
    ExpectAtTheEnd(talvin, file, road, "after the leap");
}

const Variant kRoads[] = {{"Avi", kAviOwnCodec, Road::Graph}, {"FlvH264", kFlvH264, Road::Page}};

INSTANTIATE_TEST_SUITE_P(Talvin, SoundClock, testing::ValuesIn(kRoads),
                         [](const auto& variant) { return variant.param.name; });

/// Clock ticks of user and system time that the process and all its descendants have spent so far.
long TreeTicks(pid_t root) {
    std::map<pid_t, std::pair<pid_t, long>> processes;  // parent and ticks of each
    for (const fs::path& entry : fs::directory_iterator("/proc")) {
        const pid_t process = std::atoi(entry.filename().c_str());
        std::ifstream stat(entry / "stat");
        std::string line;
        if (process == 0 || !std::getline(stat, line) || line.rfind(')') == std::string::npos) continue;
        // After the name: state, parent, ..., with user and system time as the 12th and 13th fields.
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::vector<std::string> values(std::istream_iterator<std::string>(fields), {});
        if (values.size() > 12)
            processes[process] = {std::stoi(values[1]), std::stol(values[11]) + std::stol(values[12])};
    }
    long ticks = 0;
    for (const auto& [process, parentAndTicks] : processes) {
        pid_t ancestor = process;
        while (ancestor != root && processes.contains(ancestor)) ancestor = processes[ancestor].first;
        if (ancestor == root) ticks += parentAndTicks.second;
    }
    return ticks;
}

class FinishedMovie : public testing::TestWithParam<int> {};

// The Flash runtime would draw a stage that stands still at its frame rate.
TEST_P(FinishedMovie, CostsNextToNothing) {
    const CTempDir folder;
    const fs::path file = Record(GetParam(), folder);
    ASSERT_FALSE(file.empty());
    CTalvinDriver talvin({file});
    ASSERT_TRUE(talvin.WaitFor(kEnding));
    ASSERT_TRUE(WaitUntil([&] { return !talvin.ShowsPlaying(); }, 20s));
    ASSERT_TRUE(WaitForStatus(talvin, EndText(file, Road::Movie)));
    std::this_thread::sleep_for(2s);

    constexpr auto kTime = 4s;
    const long before = TreeTicks(talvin.Process().Id());
    std::this_thread::sleep_for(kTime);
    const long ticks = TreeTicks(talvin.Process().Id()) - before;
    const double share =
        static_cast<double>(ticks) / sysconf(_SC_CLK_TCK) / std::chrono::seconds(kTime).count();
    std::cout << "Talvin spent " << ticks << " ticks in " << kTime.count() << " s at the end: " << 100 * share
              << " % of a core\n";
    EXPECT_LT(share, 0.02);
    EXPECT_TRUE(talvin.Shows(kEnding));
    KeepScreenshot("movie-at-rest");
}

INSTANTIATE_TEST_SUITE_P(Talvin, FinishedMovie, testing::Values(kSwfOwnCodec, kSwfPictures));

// A name with any other extension gives Orvex's own raw container, which Talvin does not read.
TEST(RawContainer, IsNotOfferedToThePlayer) {
    const CTempDir folder;
    CRecorderDriver orvex;
    ASSERT_TRUE(orvex.Launch());
    ASSERT_TRUE(orvex.ChooseOutput(folder / "lesson.dat"));
    ASSERT_TRUE(orvex.Start());
    std::this_thread::sleep_for(1s);
    ASSERT_TRUE(orvex.Press("F10"));
    ASSERT_TRUE(WaitForWindow(kOfferTitle));
    KeepScreenshot("raw-stop-box");
    ASSERT_TRUE(AnswerBox(kOfferTitle, "Return"));
    EXPECT_FALSE(WaitUntil([] { return FindWindow("^P2P播放器$").has_value(); }, 3s));

    // Opened all the same, it says so and plays nothing.
    const CTalvinDriver talvin({folder / "lesson.dat"});
    constexpr std::uint32_t kStatusBox = 0xC8E362;
    EXPECT_TRUE(WaitUntil([&] { return talvin.StatusBox().Count(kStatusBox, 40) < 150 * 14 - 20; }));
    KeepScreenshot("raw-in-talvin");
    EXPECT_FALSE(talvin.ShowsPlaying());
    EXPECT_LT(ToneLevel(ListenThroughout(1s), kMicrophoneHertz), kAudible);
}

TEST(InstalledDecoder, LetsOtherPlayersShowOurAviFiles) {
    const CTempDir folder;
    const fs::path file = Record(kAviOwnCodec, folder);
    const CTalvinDriver talvin;
    ASSERT_TRUE(talvin.WaitForStartView());
    talvin.ChooseFromMenu({"Up", "Up", "Right", "c"});
    ASSERT_TRUE(AnswerBox("^安装AVI解码器$"));
    ASSERT_TRUE(WaitUntil([] {
        return fs::exists(fs::path(std::getenv("HOME")) / ".local/share/gstreamer-1.0/plugins/libgstkzs2.so");
    }));

    const Outcome decoded =
        Execute({"env", SanitizerPreload(), "ASAN_OPTIONS=detect_leaks=0", "gst-launch-1.0", "-q", "filesrc",
                 "location=" + file.string(), "!", "decodebin", "!", "videoconvert", "!", "videoscale", "!",
                 "video/x-raw,format=xRGB,width=1,height=1", "!", "fdsink"});
    CByteReader pixels(AsBytes(decoded.out));
    Picture film{.height = 1};
    for (; pixels.Remaining() > 0; ++film.width) film.pixels.push_back(pixels.U32Be() & 0xFFFFFF);
    EXPECT_GT(film.Count(kOpening, 24), 0) << decoded.errors;
    EXPECT_GT(film.Count(kEnding, 24), 0);

    // A snapshot keeps the picture opaque, in a format with alpha.
    const fs::path snapshot = folder / "snapshot.png";
    const Outcome saved = Execute({"env", SanitizerPreload(), "ASAN_OPTIONS=detect_leaks=0", "gst-launch-1.0",
                                   "-q", "filesrc", "location=" + file.string(), "!", "decodebin", "!",
                                   "videoconvert", "!", "video/x-raw,format=RGBA", "!", "pngenc",
                                   "snapshot=true", "!", "filesink", "location=" + snapshot.string()});
    ASSERT_EQ(Probe(snapshot, "stream=pix_fmt"), "rgba") << saved.errors;
    const Outcome alpha = Execute(
        {"ffmpeg", "-v", "error", "-i", snapshot, "-vf", "alphaextract,format=gray", "-f", "rawvideo", "-"});
    ASSERT_FALSE(alpha.out.empty()) << alpha.errors;
    EXPECT_EQ(std::ranges::count(alpha.out, '\xFF'), std::ssize(alpha.out));
}

}  // namespace
