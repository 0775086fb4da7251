#include <gmock/gmock.h>

#include <csignal>
#include <map>

#include "platform/x11/X11Backend.h"
#include "recorder/engine/capture/CursorCapture.h"
#include "recorder/movie/pack/SwfReader.h"
#include "tests/recorder/swf/RufflePlayer.h"
#include "tests/support/recording/Canvas.h"
#include "tests/support/recording/Lesson.h"
#include "tests/support/recording/RecorderDriver.h"
#include "tests/support/recording/SimulatedRecorder.h"

namespace {

int FrameCount(const std::filesystem::path& path) {
    return ReadSwf(ReadFile(path)).value_or(SwfMovie{}).frameCount;
}

int CountTags(const std::filesystem::path& path, SwfTagCode code) {
    const Bytes file = ReadFile(path);
    return std::ranges::count(ReadSwf(file).value_or(SwfMovie{}).tags, code, &SwfTag::code);
}

struct Step {
    std::string verb;
    const Scene& scene;
};

void ExpectScenes(const std::filesystem::path& movie, const std::vector<Step>& steps) {
    std::string script;
    for (const auto& [verb, scene] : steps) script += verb + ":" + std::to_string(scene.frame) + ",";
    const Picture& size = steps.front().scene.picture;
    const CRufflePlayer player(movie, size.width, size.height, script);
    std::map<int, Picture> firstSeen;
    for (const Step& step : steps) {
        if (&step != &steps.front()) player.NextStep();
        ASSERT_EQ(player.Await(step.scene), "") << "step " << &step - steps.data() << " of " << script;
        // However a frame is reached, even its lossy parts come out the same.
        const Picture shown = Screenshot().Crop({0, 0, size.width, size.height});
        EXPECT_GT(Psnr(shown, firstSeen.emplace(step.scene.frame, shown).first->second), 55);
    }
}

/// A silent lesson on the simulated machine, made frame by frame.
class CLessonRecording {
public:
    CLessonRecording(int format, const Picture& first, int fps) : m_recorder(first.width, first.height) {
        m_request = m_recorder.Request(format);
        m_request.recordSound = false;
        m_request.fps = fps;
        m_recorder.screen.Show(first);
        // From here it reaches over the first strip of data.
        MoveCursor({first.width - 2, 8});
        EXPECT_EQ(m_recorder.Start(m_request), StartResult::Started);
        Frame();
    }

    void MoveCursor(Point position) { m_recorder.cursor.position = position; }

    void Frame(const Picture& change = {}, int x = 0, int y = 0) {
        m_recorder.screen.Show(change, x, y);
        m_recorder.Run(1000ms / m_request.fps);
    }

    Scene Now(const Area& lossy = {}) const {
        Picture picture = m_recorder.screen.Shown();
        const auto [x, y] = m_recorder.cursor.position;
        picture.Fill({x, y, std::min(CFakeCursor::kSize, picture.width - x), CFakeCursor::kSize},
                     CFakeCursor::kColour);
        return {FrameCount(m_request.path), picture, lossy};
    }

    std::filesystem::path Stop() {
        EXPECT_FALSE(m_recorder.session.Stop().value_or(RecordingSummary{.failed = true}).failed);
        return m_request.path;
    }

private:
    CSimulatedRecorder m_recorder;
    RecordingRequest m_request;
};

constexpr char kSettingsTitle[] = "^设置语音及屏幕质量$";
// From where the settings dialog starts: past the sound, the frame rate, the options and the pick buttons.
constexpr int kTabsToRegionLeft = 14;
// A plain colour that the player has magnified or that came through the codec.
constexpr int kPlainTolerance = 8;

/// Types the region into the settings dialog of Orvex's main dialog.
[[nodiscard]] bool ChooseRegion(const Area& region) {
    Activate(WaitForWindow(kRecorderTitle).value_or(0));
    PressKey("Tab");  // from the start button to the settings button
    PressKey("space");
    Activate(WaitForWindow(kSettingsTitle).value_or(0));
    for (int i = 0; i < kTabsToRegionLeft; ++i) PressKey("Tab");
    const std::vector<int> numbers = {region.x, region.y, region.width, region.height};
    for (const int& number : numbers) {
        if (&number != &numbers.front()) PressKey("Tab");
        TypeText(std::to_string(number));
    }
    return AnswerBox(kSettingsTitle);
}

bool IsNear(std::uint32_t colour, std::uint32_t other, int tolerance) {
    return Picture::Filled(1, 1, colour).Count(other, tolerance) == 1;
}

/// Whether the arrow, smoothed, may colour this point, given in the arrow's pixels from its corner.
bool ArrowReaches(const CursorImage& arrow, double x, double y) {
    for (int row = 0; row < arrow.height; ++row) {
        for (int column = 0; column < arrow.width; ++column) {
            const bool solid = arrow.pixels.at(row * arrow.width + column) >> 24 != 0;
            if (solid && std::abs(x - column - 0.5) < 1.5 && std::abs(y - row - 0.5) < 1.5) return true;
        }
    }
    return false;
}

/// What a stage that shows the screen magnified has in the area beside the arrow, where the screen had
/// something else; `tip` is the arrow's corner on the screen. Positions as "x,y" on the stage.
std::vector<std::string> StraysBesideArrow(const Picture& stage, const Area& area, const Picture& screen,
                                           double scale, Point tip) {
    const CursorImage arrow = OpenX11Cursor()->GetArrow();
    std::vector<std::string> strays;
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x) {
            const double onScreenX = (x + 0.5) / scale, onScreenY = (y + 0.5) / scale;
            if (ArrowReaches(arrow, onScreenX - tip.x, onScreenY - tip.y)) continue;
            const std::uint32_t was = screen.At(static_cast<int>(onScreenX), static_cast<int>(onScreenY));
            if (!IsNear(stage.At(x, y), was, kPlainTolerance))
                strays.push_back(std::to_string(x) + "," + std::to_string(y));
        }
    }
    return strays;
}

class SwfPlayback : public testing::TestWithParam<int> {};
INSTANTIATE_TEST_SUITE_P(, SwfPlayback, testing::Values(kSwfOwnCodec, kSwfPictures));

TEST_P(SwfPlayback, ShowsTheScreenInPlainPlayingAcrossKeyFramesAndAfterJumps) {
    // Half a macroblock is left at the right and at the bottom, and a key frame is due every 40 frames.
    constexpr int kWidth = 648, kHeight = 488;
    constexpr Area kPhoto{336, 256, 296, 216};
    constexpr Area kAroundPhoto{320, 240, 320, 240};
    CLessonRecording lesson(GetParam(), Slide(0, kWidth, kHeight), 2);

    for (int i = 0; i < 8; ++i) lesson.Frame(Picture::Filled(5, 9, 0x102030 * i), 20 + 9 * i, 52);
    const Scene typed = lesson.Now();

    lesson.MoveCursor({100, 200});
    const Picture page = Slide(1, 312, 2 * kHeight);
    for (int i = 0; i < 8; ++i) lesson.Frame(page.Crop({0, 13 * i, page.width, kHeight}));
    const Scene scrolled = lesson.Now();

    const auto film = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            lesson.Frame(Photograph({20 * i, 0, kPhoto.width, kPhoto.height}), kPhoto.x, kPhoto.y);
        return lesson.Now(kAroundPhoto);
    };
    const Scene earlyFilm = film(0, 15);
    const Scene lateFilm = film(15, 55);

    lesson.Frame(Slide(2, kWidth, kHeight));
    // What went through JPEG and did not change since stays as it is.
    const Scene last = lesson.Now(kAroundPhoto);
    const std::filesystem::path movie = lesson.Stop();
    ASSERT_GT(CountTags(movie, SwfTagCode::RemoveObject2), 0) << "no second key frame";

    ExpectScenes(movie, {{"play", typed},
                         {"play", scrolled},
                         {"play", lateFilm},
                         {"play", last},
                         {"jump", typed},
                         {"jump", earlyFilm},
                         {"jump", scrolled},
                         {"jump", lateFilm}});
}

TEST(SwfPlayerMovie, ItsControlBarSeeksPlaysAndMoves) {
    constexpr int kWidth = 640, kHeight = 240;
    // The bar starts at x = 170. It holds the knob's track of 200 pixels, and the button is left of it.
    constexpr int kTrack = 170, kButton = kTrack - 22, kRow = 14;
    constexpr Area kBar{kTrack - 30, 0, 310, 24};
    constexpr std::uint32_t kBarColour = 0x509940;
    CLessonRecording lesson(kSwfOwnCodec, Slide(0, kWidth, kHeight), 10);
    std::vector<Scene> slides;
    for (int slide = 0; slide < 3; ++slide) {
        for (int frame = 0; frame < 5; ++frame) lesson.Frame(Slide(slide, kWidth, kHeight));
        slides.push_back(lesson.Now());
        slides.back().ignored = kBar;
    }
    // The very last frame counts too.
    lesson.Frame(Slide(3, kWidth, kHeight));
    Scene last = lesson.Now();
    last.ignored = kBar;

    const CRufflePlayer player(lesson.Stop(), kWidth, kHeight);
    ASSERT_EQ(player.Await(last), "");
    EXPECT_GT(Screenshot().Crop(kBar).Count(kBarColour), 1000);

    Drag(kTrack + 200, kRow, kTrack + 100, kRow);
    ASSERT_EQ(player.Await(slides[1]), "");
    Drag(kTrack + 95, kRow, 0, kRow);
    ASSERT_EQ(player.Await(slides[0]), "");
    Click(kButton, kRow);
    ASSERT_EQ(player.Await(last), "");

    Drag(kTrack - 4, kRow, kTrack - 4, kRow + 100);
    last.ignored.y += 100;
    ASSERT_EQ(player.Await(last), "");
}

// A lesson is played once, by any player: the one made of pictures stops itself at its last frame.
TEST(SwfPicturesLesson, PlaysOnceAndStandsAtItsLastFrame) {
    constexpr int kWidth = 320, kHeight = 240;
    CLessonRecording lesson(kSwfPictures, Slide(0, kWidth, kHeight), 10);
    for (int frame = 0; frame < 5; ++frame) lesson.Frame();
    const Scene first = lesson.Now();
    lesson.Frame(Slide(1, kWidth, kHeight));
    const Scene last = lesson.Now();

    const CRufflePlayer player(lesson.Stop(), kWidth, kHeight);
    ASSERT_EQ(player.Await(last), "");
    // Started again, it would be back at its first slide for most of each 0.7 s round.
    const auto end = std::chrono::steady_clock::now() + 2s;
    for (int look = 0; std::chrono::steady_clock::now() < end; ++look) {
        const Picture shown = Screenshot().Crop({0, 0, kWidth, kHeight});
        ASSERT_GT(Psnr(shown, last.picture), Psnr(shown, first.picture)) << "look " << look;
    }
}

TEST_P(SwfPlayback, ShowsWhatOrvexRecorded) {
    constexpr Area kBoard{0, 0, 640, 480};
    constexpr Area kPhoto{336, 256, 288, 208};
    constexpr Area kAroundCursor{800, 100, 64, 64};
    CCanvas canvas;
    CRecorderDriver orvex(GetParam());
    MoveMouse(kAroundCursor.x + 16, kAroundCursor.y + 16);
    ASSERT_TRUE(orvex.Launch());
    ASSERT_TRUE(orvex.Start());
    const std::filesystem::path movie = orvex.Recordings().at(0);

    const auto record = [&](const Area& lossy) {
        // The frame being written may have been grabbed before the change.
        const int frame = FrameCount(movie) + 5;
        EXPECT_TRUE(WaitUntil([&] { return FrameCount(movie) >= frame; }));
        return Scene{FrameCount(movie), Screenshot(), lossy, kAroundCursor};
    };
    const Picture page = Slide(0, kBoard.width, 2 * kBoard.height);
    canvas.Show(page.Crop(kBoard));
    const Scene text = record({});
    canvas.Show(page.Crop({0, 75, kBoard.width, kBoard.height}));
    const Scene scrolled = record({});
    canvas.Show(Photograph(kPhoto), kPhoto.x, kPhoto.y);
    // A region bitmap has a margin.
    const Scene photo = record({kPhoto.x, kPhoto.y, kPhoto.width + 1, kPhoto.height + 1});
    ASSERT_TRUE(orvex.Stop());
    // Its dialog, back on show, would lie over the player.
    orvex.Process().Kill(SIGTERM);
    EXPECT_EQ(orvex.Process().Wait(), 0);

    ExpectScenes(movie, {{"play", text}, {"play", photo}, {"jump", scrolled}});
}

TEST_P(SwfPlayback, ShowsNothingBesideTheCursorOnALargerStage) {
    // A stage of another size than the movie's makes the player smooth the cursor's bitmap.
    constexpr Area kRegion{100, 100, 320, 240};
    constexpr double kScale = 1.4;
    // In the region. The cursor and what lies around it are on a plain patch, which magnified stays the same.
    constexpr Point kTip{140, 80};
    constexpr int kAround = 4;
    constexpr Area kPatch{kTip.x - 24, kTip.y - 24, 80, 80};
    constexpr std::uint32_t kPatchColour = 0x305070;
    const auto magnified = [&](int length) { return static_cast<int>(length * kScale); };
    const Area stage{0, 0, magnified(kRegion.width), magnified(kRegion.height)};
    const Area around{magnified(kTip.x - kAround), magnified(kTip.y - kAround),
                      magnified(CCursorCapture::kSize + 2 * kAround),
                      magnified(CCursorCapture::kSize + 2 * kAround)};

    Picture screen = Slide(0, kRegion.width, kRegion.height);
    screen.Fill(kPatch, kPatchColour);
    CCanvas canvas;
    canvas.Show(screen, kRegion.x, kRegion.y);
    CRecorderDriver orvex(GetParam());
    MoveMouse(kRegion.x + kTip.x, kRegion.y + kTip.y);
    ASSERT_TRUE(orvex.Launch());
    ASSERT_TRUE(ChooseRegion(kRegion));
    ASSERT_TRUE(orvex.Start());
    const std::filesystem::path movie = orvex.Recordings().at(0);
    EXPECT_TRUE(WaitUntil([&] { return FrameCount(movie) >= 5; }));
    ASSERT_TRUE(orvex.Stop());

    const CRufflePlayer player(movie, stage.width, stage.height);
    Picture shown;
    const auto showsPatchAndCursor = [&] {
        shown = Screenshot().Crop(stage);
        const Picture part = shown.Crop(around);
        return part.Count(kPatchColour, kPlainTolerance) > part.width * part.height / 2 && part.Count(0) > 0;
    };
    ASSERT_TRUE(WaitUntil(showsPatchAndCursor));
    EXPECT_THAT(StraysBesideArrow(shown, around, screen, kScale, kTip), testing::IsEmpty());
}

}  // namespace
