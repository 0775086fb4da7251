// What the built Orvex records, played in the built Talvin.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "recorder/engine/FormatList.h"
#include "shared/ByteReader.h"
#include "tests/support/TalvinDriver.h"
#include "tests/support/recording/Canvas.h"
#include "tests/support/recording/RecorderDriver.h"

namespace fs = std::filesystem;
using Button = CTalvinDriver::Button;

namespace {

constexpr std::uint32_t kOpening = 0xF80000;
constexpr std::uint32_t kEnding = 0x0000F8;
constexpr double kAudible = 0.02;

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

/// Libraries that were built with a sanitizer load only behind its runtime.
std::string SanitizerPreload() {
    Dl_info runtime{};
    const bool sanitized = dladdr(dlsym(RTLD_DEFAULT, "__asan_init"), &runtime) != 0 ||
                           dladdr(dlsym(RTLD_DEFAULT, "__tsan_init"), &runtime) != 0;
    return std::string("LD_PRELOAD=") + (sanitized ? runtime.dli_fname : "");
}

struct Variant {
    const char* name;
    int formatIndex;
    void (CTalvinDriver::*seek)(double share) const;
};

class Recordings : public testing::TestWithParam<Variant> {};

TEST_P(Recordings, PlayPauseSeekAndStop) {
    const CTempDir folder;
    const fs::path file = Record(GetParam().formatIndex, folder);
    ASSERT_FALSE(file.empty());
    const CTalvinDriver talvin({file});
    const auto seek = std::bind_front(GetParam().seek, &talvin);

    ASSERT_TRUE(talvin.WaitFor(kEnding));
    talvin.Press(Button::Play);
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
    talvin.Press(Button::Stop);
    EXPECT_TRUE(talvin.WaitForStartView());
}

const Variant kVariants[] = {
    {"Avi", kAviOwnCodec, &CTalvinDriver::ClickSeekBar},
    {"WmvVideo", kWmvVideo, &CTalvinDriver::ClickSeekBar},
    {"WmvScreen", kWmvScreen, &CTalvinDriver::ClickSeekBar},
    {"SwfOwnCodec", kSwfOwnCodec, &CTalvinDriver::ClickSeekBar},
    {"SwfPictures", kSwfPictures, &CTalvinDriver::ClickSeekBar},
    {"FlvH264", kFlvH264, &CTalvinDriver::ClickPageBar},
    {"FlvScreenVideo", kFlvScreenVideo, &CTalvinDriver::ClickPageBar},
    {"Mp4", kMp4H264, &CTalvinDriver::ClickPageBar},
};

INSTANTIATE_TEST_SUITE_P(Talvin, Recordings, testing::ValuesIn(kVariants),
                         [](const auto& variant) { return variant.param.name; });

// A name with any other extension gives Orvex's own raw container, which Talvin does not read.
TEST(RawContainer, IsNotOfferedToThePlayer) {
    const CTempDir folder;
    CRecorderDriver orvex;
    ASSERT_TRUE(orvex.Launch());
    ASSERT_TRUE(orvex.ChooseOutput(folder / "lesson.dat"));
    ASSERT_TRUE(orvex.Start());
    std::this_thread::sleep_for(1s);
    PressKey("F10");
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
