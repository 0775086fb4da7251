// Sound against picture in every format with sound, through the built Orvex: a lesson of numbered grey
// flashes with a beep each, recorded from sound devices that answer at once or only after a while.

#include <gmock/gmock.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>

#include "recorder/engine/FormatList.h"
#include "tests/recorder/sync/Scene.h"
#include "tests/recorder/sync/Timeline.h"
#include "tests/support/recording/RecorderDriver.h"

namespace {

namespace fs = std::filesystem;

template <typename... Values>
std::string Text(const char* format, Values... values) {
    std::string text(std::snprintf(nullptr, 0, format, values...), '\0');
    std::snprintf(text.data(), text.size() + 1, format, values...);
    return text;
}

using Clock = std::chrono::steady_clock;

/// Where the recorder hears the lesson from.
enum class Source {
    /// The test desktop's, which answers at once.
    Microphone,
    /// The default source, set to the monitor of a null sink as the server loads it by default.
    NullSinkMonitor,
    /// "What the computer plays", with a null sink of that kind as the default sink.
    ComputerSound,
    /// The microphone and what the computer plays at once, the flashes' beeps in turn from each.
    Both,
    /// What the computer plays, as the user chooses other speakers in mid-lesson.
    SinkChanges,
};

constexpr const char* kSourceNames[] = {"Microphone", "NullSinkMonitor", "ComputerSound", "Both",
                                        "SinkChanges"};

/// The speakers chosen in mid-lesson; the beeps of the flashes from this one on play there.
constexpr char kOtherSpeakers[] = "headphones";
constexpr int kFirstFlashOnOtherSpeakers = 5;
/// Seconds after the flash before it, whose beep has ended by then.
constexpr double kSinkChangesAfter = 0.4;

/// The test desktop's microphone hears a tone of its own, besides the beeps played into its room.
constexpr double kMicrophoneHertz = 440;
constexpr double kMicrophoneLevel = 0.5;
/// How much louder than it was played a tone may come out of the coders: 1 dB. A server that mixes a
/// stereo microphone's two sides into one at 0.707 each makes it 3 dB louder, and the tone and a beep
/// together then clip.
constexpr double kLouder = 1.12;

/// Readies the source on this desktop; the sinks to play the lesson into.
std::vector<std::string> Prepare(Source source) {
    switch (source) {
    case Source::Microphone:
        return {"room"};
    case Source::NullSinkMonitor:
        EXPECT_EQ(Execute({"pactl", "load-module", "module-null-sink", "sink_name=plain"}).exitCode, 0);
        EXPECT_EQ(Execute({"pactl", "set-default-source", "plain.monitor"}).exitCode, 0);
        return {"plain"};
    case Source::ComputerSound:
    case Source::Both:
        EXPECT_EQ(Execute({"pactl", "load-module", "module-null-sink", "sink_name=played"}).exitCode, 0);
        EXPECT_EQ(Execute({"pactl", "set-default-sink", "played"}).exitCode, 0);
        if (source == Source::Both) return {"room", "played"};
        return {"played"};
    case Source::SinkChanges: {
        Prepare(Source::ComputerSound);
        EXPECT_EQ(Execute({"pactl", "load-module", "module-null-sink", Text("sink_name=%s", kOtherSpeakers)})
                      .exitCode,
                  0);
        std::vector<std::string> sinks(scene::kFlashes, kOtherSpeakers);
        std::fill_n(sinks.begin(), kFirstFlashOnOtherSpeakers - 1, "played");
        return sinks;
    }
    }
    return {};
}

/// The -1 for the raw container, which is chosen by its name.
constexpr int kRaw = -1;

const char* FormatName(int format) {
    switch (format) {
    case kAviOwnCodec:
        return "Avi";
    case kSwfOwnCodec:
        return "SwfOwnCodec";
    case kFlvH264:
        return "FlvH264";
    case kMp4H264:
        return "Mp4";
    case kWmvVideo:
        return "WmvVideo";
    case kSwfPictures:
        return "SwfPictures";
    case kFlvScreenVideo:
        return "FlvScreenVideo";
    case kWmvScreen:
        return "WmvScreen";
    default:
        return "Raw";
    }
}

/// The recorder stopped for this time in mid-lesson.
constexpr double kFreezeFrom = 4.4;
constexpr double kFreezeTo = 5.9;

/// The sound server goes away at this time in mid-lesson, and may come back at the next.
constexpr double kServerGoesAt = 3.5;
constexpr double kServerBackAt = 5.5;

enum class Server { Stays, Restarts, Leaves };

constexpr const char* kServerNames[] = {"", "_ServerRestarts", "_ServerLeaves"};

/// The sound qualities of the formats that record at the chosen one, and their rates.
constexpr int kDefaultQuality = -1;
constexpr int k8000Hz = 0;
constexpr int k16000Hz = 2;

/// The user pauses the recording for this time in mid-lesson (F9, then F8).
constexpr double kPauseFrom = 3.5;
constexpr double kPauseTo = 5.5;

struct Case {
    int format = 0;
    Source source = Source::Microphone;
    int fps = 10;
    bool freeze = false;
    int quality = kDefaultQuality;
    Server server = Server::Stays;
    bool pause = false;
};

std::string CaseName(const testing::TestParamInfo<Case>& info) {
    const Case& c = info.param;
    const std::string rate = c.quality == kDefaultQuality ? ""
                             : c.quality == k8000Hz       ? "_8000Hz"
                                                          : "_16000Hz";
    return Text("%s_%s_%dfps%s%s%s%s", FormatName(c.format), kSourceNames[static_cast<int>(c.source)], c.fps,
                c.freeze ? "_Frozen" : "", rate.c_str(), kServerNames[static_cast<int>(c.server)],
                c.pause ? "_Paused" : "");
}

/// The test desktop's sound server, which the desktop started.
pid_t SoundServer() {
    std::ifstream file(fs::path(std::getenv("HOME")) / "sound-server.pid");
    pid_t id = -1;
    file >> id;
    return id;
}

constexpr int kFormatsWithSound[] = {kAviOwnCodec, kSwfOwnCodec,    kFlvH264,   kMp4H264, kWmvVideo,
                                     kSwfPictures, kFlvScreenVideo, kWmvScreen, kRaw};
constexpr Source kSources[] = {Source::Microphone, Source::NullSinkMonitor, Source::ComputerSound};
/// The slowest to start of them.
constexpr Source kSlowSource = Source::ComputerSound;

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const int format : kFormatsWithSound) {
        for (const Source source : kSources) cases.push_back({format, source, 10});
        if (format == kAviOwnCodec || format == kMp4H264) {
            for (const Source source : kSources) cases.push_back({format, source, 15});
        }
        cases.push_back({format, kSlowSource, 2});
        cases.push_back({format, kSlowSource, 10, true});
        cases.push_back({.format = format, .pause = true});
    }
    // A monitor at each rate that the formats which record at the chosen quality use; the H.264 formats'
    // rate and the default quality's are above.
    for (const int format : {kAviOwnCodec, kWmvVideo}) {
        for (const int quality : {k8000Hz, k16000Hz})
            cases.push_back({.format = format, .source = Source::NullSinkMonitor, .quality = quality});
    }
    // One of each way of coding the sound.
    for (const int format : {kAviOwnCodec, kSwfOwnCodec, kFlvH264, kMp4H264, kWmvVideo}) {
        cases.push_back({.format = format, .source = Source::Both});
        cases.push_back({.format = format, .server = Server::Restarts});
    }
    // Both inputs hand over what the server kept for a recorder that was stopped, one after the other.
    cases.push_back({.format = kAviOwnCodec, .source = Source::Both, .freeze = true});
    cases.push_back({.format = kAviOwnCodec, .server = Server::Leaves});
    // What the computer plays follows the user's choice of speakers.
    cases.push_back({.format = kAviOwnCodec, .source = Source::SinkChanges});
    return cases;
}

/// The same lesson on PipeWire, through its PulseAudio service, with a stereo microphone. Each expects
/// what the cases above expect, and in every format sound no louder than it was played.
///
/// There a monitor, and the microphone that hears the room through one, hands a piece of a sink's sound
/// over some 25 ms after the sink's player is told that its end was played; on PulseAudio as the sink
/// begins to play a block of it, which the test desktop keeps to 10 ms for the room (see
/// tests/support/sound-server).
std::vector<Case> PipeWireCases() {
    std::vector<Case> cases;
    // The microphone alone, which the server would mix down to mono louder than the device heard it.
    for (const int format : kFormatsWithSound) cases.push_back({.format = format});
    // The server hands its pieces over in a pattern that a pause or a restart must not turn into a step.
    for (const int format : {kFlvH264, kMp4H264, kSwfOwnCodec})
        cases.push_back({.format = format, .pause = true});
    cases.push_back({.format = kMp4H264, .server = Server::Restarts});
    // What the computer plays, not the microphone that the server takes a name of ours for; alone, and with
    // the microphone, which is then in the sound once, not twice; and on other speakers in mid-lesson.
    for (const int format : {kAviOwnCodec, kSwfOwnCodec}) {
        cases.push_back({.format = format, .source = Source::ComputerSound});
        cases.push_back({.format = format, .source = Source::Both});
    }
    cases.push_back({.format = kAviOwnCodec, .source = Source::SinkChanges});
    return cases;
}

/// What one recording holds of each flash; a negative time for one that it lacks.
struct Match {
    int flash = 0;
    double shown = -1;
    double heard = -1;
};

std::string Table(const std::vector<Match>& matches, const Timeline& timeline, double wallSeconds) {
    std::string table = "flash  picture  sound    sound - picture\n";
    for (const Match& match : matches) {
        table += Text("%5d  %7.3f  %7.3f  ", match.flash, match.shown, match.heard);
        table += match.shown >= 0 && match.heard >= 0 ? Text("%+7.3f\n", match.heard - match.shown)
                                                      : std::string("missing\n");
    }
    table += Text("picture %.2f s, sound %.2f s, recorded for %.2f s\n", timeline.pictureSeconds,
                  timeline.SoundSeconds(), wallSeconds);
    return table;
}

class Sync : public testing::TestWithParam<Case> {};

TEST_P(Sync, KeepsEachBeepWithItsFlash) {
    const Case& c = GetParam();
    CCanvas canvas;
    canvas.Fill(0);
    CFlashScene scene(Prepare(c.source));
    // The computer already plays something quiet, so that its sound starts soon after the microphone's.
    std::optional<CProcess> computerPlays;
    if (c.source == Source::Both) {
        computerPlays.emplace(Command{"pacat", "--device=played", "--format=s16le", "--rate=44100",
                                      "--channels=1", "/dev/zero"});
        std::this_thread::sleep_for(1s);
    }

    CRecorderDriver orvex(c.format == kRaw ? kAviOwnCodec : c.format);
    orvex.Profile().WriteProfileInt("screen", "fps", c.fps);
    if (c.source == Source::ComputerSound || c.source == Source::Both || c.source == Source::SinkChanges) {
        orvex.Profile().WriteProfileInt("mixer", "mix", 1);
        orvex.Profile().WriteProfileInt("mixer", "mute", c.source != Source::Both);
    }
    if (c.quality != kDefaultQuality) orvex.Profile().WriteProfileInt("screen", "audio", c.quality);
    const CTempDir dir;
    ASSERT_TRUE(orvex.Launch());
    if (c.format == kRaw) {
        ASSERT_TRUE(orvex.ChooseOutput(dir / "lesson.lesson"));
    }
    const Area screen = canvas.Screen();
    MoveMouse(screen.width - 1, screen.height - 1);

    const Clock::time_point started = Clock::now();
    ASSERT_TRUE(orvex.Start());
    bool frozen = false, thawed = false, paused = false, resumed = false, sinkChanged = false;
    std::optional<pid_t> serverGone;
    std::optional<CProcess> serverBack;
    const auto during = [&](double seconds) {
        // Once the beep before has played out, well before the next.
        if (c.source == Source::SinkChanges && !sinkChanged &&
            std::ssize(scene.Shown()) == kFirstFlashOnOtherSpeakers - 1 &&
            seconds > scene.Shown().back() + kSinkChangesAfter) {
            EXPECT_EQ(Execute({"pactl", "set-default-sink", kOtherSpeakers}).exitCode, 0);
            sinkChanged = true;
        }
        if (c.server != Server::Stays && !serverGone && seconds >= kServerGoesAt) {
            serverGone = SoundServer();
            kill(*serverGone, SIGKILL);
        }
        if (c.server == Server::Restarts && serverGone && !serverBack && seconds >= kServerBackAt)
            serverBack.emplace(Command{SOURCE_DIR "/tests/support/sound-server"});
        if (c.pause && !paused && seconds >= kPauseFrom) {
            PressKey("F9");
            paused = true;
        }
        if (paused && !resumed && seconds >= kPauseTo) {
            PressKey("F8");
            resumed = true;
        }
        if (!c.freeze) return;
        if (!frozen && seconds >= kFreezeFrom) {
            orvex.Process().Kill(SIGSTOP);
            frozen = true;
        }
        if (frozen && !thawed && seconds >= kFreezeTo) {
            orvex.Process().Kill(SIGCONT);
            thawed = true;
        }
    };
    scene.Play(canvas, during, started);
    // The last flash stays for a while.
    std::this_thread::sleep_for(1s);
    // What the recording should last: the pause is left out of it.
    const double wallSeconds =
        std::chrono::duration<double>(Clock::now() - started).count() - (c.pause ? kPauseTo - kPauseFrom : 0);
    if (c.server == Server::Leaves) {
        // The box that ends the recording says that the sound went, under the program's name.
        PressKey("F10");
        ASSERT_TRUE(AnswerBox(kMessageTitle, "Escape"));
    } else {
        ASSERT_TRUE(orvex.Stop());
    }

    const fs::path file = c.format == kRaw ? dir / "lesson.lesson" : orvex.Recordings().at(0);
    const Timeline timeline = ReadTimeline(file, c.format, c.fps);

    std::vector<Match> matches;
    /// The flashes as the picture goes through them.
    std::vector<int> order;
    for (int flash = 1; flash <= scene::kFlashes; ++flash) matches.push_back({.flash = flash});
    for (const Timeline::Frame& frame : timeline.frames) {
        const int flash = scene::FlashOfGrey(frame.grey);
        if (flash == 0) continue;
        if (order.empty() || order.back() != flash) order.push_back(flash);
        if (matches[flash - 1].shown < 0) matches[flash - 1].shown = frame.seconds;
    }
    for (Match& match : matches) match.heard = ToneOnset(timeline.sound, scene::BeepHertz(match.flash));

    const std::string table = Table(matches, timeline, wallSeconds);
    std::string lateness;
    for (const double late : scene.Lateness()) lateness += Text(" %.4f", late);
    std::printf("%s, the scene's flashes%s s after their beeps:\n%s", CaseName({c, 0}).c_str(),
                lateness.c_str(), table.c_str());

    // At the lowest rate a flash waits for the next frame.
    const double limit = (c.fps <= 2 ? 1.0 / c.fps : 0) + 0.1;
    std::vector<std::string> faults;
    for (const Match& match : matches) {
        const double due = scene.Shown()[match.flash - 1];
        const bool inFreeze = c.freeze && due > kFreezeFrom && due < kFreezeTo;
        const bool unsettled = c.freeze && due >= kFreezeTo && due < kFreezeTo + 1;
        if (c.pause && due > kPauseFrom && due < kPauseTo) {
            // Neither is recorded; the grey still on show at the resume is, from then on. Another beep leaves
            // a little at this pitch, far less than the beep would.
            const double level = TonePeak(timeline.sound, scene::BeepHertz(match.flash));
            if (level > TonePeak(timeline.sound, scene::BeepHertz(1)) / 2)
                faults.push_back(Text("beep %d of the pause is in the sound", match.flash));
            if (match.shown >= 0 && due + 1 < kPauseTo)
                faults.push_back(Text("flash %d of the pause is in the picture", match.flash));
            continue;
        }
        // The pause is left out: the flashes after it come that much sooner, a frame's time either way.
        const double fromFirst =
            due - scene.Shown()[0] - (c.pause && due > kPauseTo ? kPauseTo - kPauseFrom : 0);
        if (c.pause && match.shown >= 0 && matches[0].shown >= 0 &&
            std::abs(match.shown - matches[0].shown - fromFirst) > 1.0 / c.fps + 0.05)
            faults.push_back(Text("flash %d is at %.3f s, %.3f s after flash 1", match.flash, match.shown,
                                  match.shown - matches[0].shown));
        if (inFreeze && match.shown < 0) continue;
        if (!scene.Beeped()[match.flash - 1]) {
            // Only while the server was away.
            if (c.server == Server::Stays) faults.push_back(Text("beep %d was not played", match.flash));
            if (match.shown < 0) faults.push_back(Text("flash %d is not in the picture", match.flash));
            continue;
        }
        if (match.shown < 0) faults.push_back(Text("flash %d is not in the picture", match.flash));
        if (match.heard < 0) faults.push_back(Text("beep %d is not in the sound", match.flash));
        if (match.shown < 0 || match.heard < 0 || inFreeze || unsettled) continue;
        if (std::abs(match.heard - match.shown) > limit)
            faults.push_back(
                Text("beep %d is %+.3f s from its flash", match.flash, match.heard - match.shown));
    }
    if (!std::ranges::is_sorted(order)) faults.push_back("the flashes are out of order");
    // Nothing louder than it was played, so nothing clipped that the source did not clip.
    for (const Match& match : matches) {
        const double level = TonePeak(timeline.sound, scene::BeepHertz(match.flash));
        if (match.heard >= 0 && level > scene::kBeepLevel * kLouder)
            faults.push_back(Text("beep %d is at %.2f of full scale", match.flash, level));
    }
    if (const double level = TonePeak(timeline.sound, kMicrophoneHertz); level > kMicrophoneLevel * kLouder)
        faults.push_back(Text("the microphone's tone is at %.2f of full scale", level));
    const auto clipped = std::ranges::count_if(
        timeline.sound, [](std::int16_t sample) { return sample >= INT16_MAX || sample <= -INT16_MAX; });
    if (clipped > 0) faults.push_back(Text("%d samples are clipped", static_cast<int>(clipped)));
    constexpr double kLengthSlack = 0.5;
    // A SWF's sound plays from the frames that hold it, so it comes out as long as they do; and a block of
    // sound that comes in before the next frame is due brings a frame of its own.
    const bool soundInFrames = c.format == kSwfOwnCodec || c.format == kSwfPictures;
    if (std::abs(timeline.pictureSeconds - wallSeconds) > kLengthSlack + (soundInFrames ? 2.0 : 1.0) / c.fps)
        faults.push_back("the picture is not as long as the recording");
    // Sound that never came back ends where it went.
    if (c.server != Server::Leaves &&
        std::abs(timeline.SoundSeconds() - wallSeconds) > kLengthSlack + (soundInFrames ? 1.0 / c.fps : 0))
        faults.push_back("the sound is not as long as the recording");
    std::string list;
    for (const std::string& fault : faults) list += fault + "\n";
    EXPECT_TRUE(faults.empty()) << list << table;
}

INSTANTIATE_TEST_SUITE_P(, Sync, testing::ValuesIn(Cases()), CaseName);
INSTANTIATE_TEST_SUITE_P(PipeWire, Sync, testing::ValuesIn(PipeWireCases()), CaseName);

#ifdef SYNC_ON_WAYLAND
/// A few on the Wayland desktop, whose screen comes from the compositor through the portal and PipeWire,
/// and whose sound server is PipeWire too.
std::vector<Case> WaylandCases() {
    return {{.format = kAviOwnCodec},
            {.format = kSwfOwnCodec},
            {.format = kMp4H264, .fps = 15},
            {.format = kFlvH264},
            {.format = kSwfPictures}};
}

INSTANTIATE_TEST_SUITE_P(Wayland, Sync, testing::ValuesIn(WaylandCases()), CaseName);
#endif

// The premise of the cases above, as ffmpeg sees the screen and the microphone: each flash comes with
// its beep. Both of its inputs stamp by the same clock.
TEST(FlashScene, ShowsEachFlashWithItsBeep) {
    CCanvas canvas;
    canvas.Fill(0);
    CFlashScene scene(Prepare(Source::Microphone));
    const CTempDir dir;
    const fs::path file = dir / "scene.mkv";
    Command command = {"ffmpeg", "-nostdin", "-v", "error", "-copyts"};
    for (const Command& part :
         {Command{"-f", "x11grab", "-framerate", "100", "-video_size", "320x200", "-i", ":0"},
          Command{"-f", "pulse", "-fragment_size", "1024", "-i", "microphone"},
          Command{"-c:v", "ffv1", "-c:a", "pcm_s16le", file}})
        command.insert(command.end(), part.begin(), part.end());
    CProcess ffmpeg(command);
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(file) && fs::file_size(file) > 100'000; }));
    scene.Play(canvas);
    std::this_thread::sleep_for(500ms);
    // It ends the file and says 255.
    ffmpeg.Kill(SIGINT);
    ASSERT_TRUE(ffmpeg.Wait().has_value());

    const std::vector<Timeline::Frame> frames = FfmpegFrames(file);
    const Sound sound = FfmpegSound(file, false);
    const double soundStart = std::atof(Probe(file, "stream=start_time", "a:0").c_str());
    ASSERT_FALSE(frames.empty());
    std::string table = "flash  sound - picture\n";
    for (int flash = 1; flash <= scene::kFlashes; ++flash) {
        const auto shown = std::ranges::find(
            frames, flash, [](const Timeline::Frame& frame) { return scene::FlashOfGrey(frame.grey); });
        const double heard = ToneOnset(sound, scene::BeepHertz(flash));
        ASSERT_NE(shown, frames.end()) << flash;
        ASSERT_GE(heard, 0) << flash;
        const double difference = soundStart + heard - shown->seconds;
        table += Text("%5d  %+.3f\n", flash, difference);
        // A frame of ffmpeg's is 10 ms; its sound input's stamps are a few more off.
        EXPECT_NEAR(difference, 0, 0.05) << flash;
    }
    std::printf("%s", table.c_str());
}

/// How long the source takes to give a new listener its first sound, with nothing playing yet.
double FirstSoundSeconds(int rate) {
    const int out = memfd_create("sound", MFD_CLOEXEC);
    const Clock::time_point asked = Clock::now();
    CProcess listener(
        {"parec", "--rate=" + std::to_string(rate), "--channels=1", "--format=s16le", "--latency-msec=40"},
        out);
    while (lseek(out, 0, SEEK_END) == 0 && Clock::now() - asked < kPatience) std::this_thread::sleep_for(1ms);
    const double seconds = std::chrono::duration<double>(Clock::now() - asked).count();
    close(out);
    return seconds;
}

/// A source and the rate asked of it: the MP3 formats' and the AAC formats'.
using Listening = std::tuple<Source, int>;

class SlowSource : public testing::TestWithParam<Listening> {};

// The premise of the cases above: the sources really are quick or slow to start for a first listener.
// Once one has listened, the server keeps the sink quick, so each desktop asks once.
TEST_P(SlowSource, TakesItsTimeToStart) {
    const auto [source, rate] = GetParam();
    Prepare(source);
    if (source == Source::ComputerSound) {
        ASSERT_EQ(Execute({"pactl", "set-default-source", "played.monitor"}).exitCode, 0);
    }
    const double seconds = FirstSoundSeconds(rate);
    std::printf("%s at %d Hz: first sound after %.3f s\n", kSourceNames[static_cast<int>(source)], rate,
                seconds);
    if (source == Source::Microphone) {
        EXPECT_LT(seconds, 0.2);
    } else {
        EXPECT_GT(seconds, 0.5);
    }
}

INSTANTIATE_TEST_SUITE_P(, SlowSource,
                         testing::Combine(testing::ValuesIn(kSources), testing::Values(11025, 32000)),
                         [](const testing::TestParamInfo<Listening>& info) {
                             return Text("%s_%dHz", kSourceNames[static_cast<int>(std::get<0>(info.param))],
                                         std::get<1>(info.param));
                         });

}  // namespace
