/*
 * Runs a recording session on a simulated screen, sound device, clock and ticker, and checks what
 * it hands to its output. The fixture plans a recording, starts the session with an output that
 * merely notes what it gets in a log, and lets simulated time pass. Tests then compare frame
 * counts, key frames and sound time in the log with numbers worked out from that time. They can
 * also steer the session through the log, since its answer is what the output returns for a frame.
 * The last test needs no session: it checks how a request becomes a plan.
 */
#include <gmock/gmock.h>

#include <random>

#include "tests/support/Process.h"
#include "tests/support/recording/SimulatedRecorder.h"

namespace {

using testing::ElementsAre;

/// What a session has handed to its output.
struct Log {
    // Left null by the tests that don't compare the picture's clock with the sound's; `tickedAt`
    // then stays 0.
    const CFakeClock* clock = nullptr;
    std::vector<int> frames;
    std::vector<std::uint32_t> keyFramesAt;
    std::uint32_t framesWritten = 0;
    std::uint32_t soundMs = 0;
    /// The video clock at the latest frame, and the tick count then.
    std::uint32_t elapsedMs = 0;
    std::uint32_t tickedAt = 0;
    WriteResult answer;
};

class CLoggingOutput final : public COutput {
public:
    explicit CLoggingOutput(Log& log) : m_log(log) {}

    OpenResult Open(const OutputSetup&) override { return OpenResult::Opened; }
    WriteResult Close(std::uint32_t) override { return {}; }
    bool HoldsPicture() const override { return true; }

    WriteResult WriteFrame(const FrameTick& tick) override {
        m_log.frames.push_back(tick.frames);
        // The tick carries the count before it, so its own frames are added to get the total after
        // it.
        m_log.framesWritten = tick.framesWritten + tick.frames;
        m_log.elapsedMs = tick.elapsedMs;
        if (m_log.clock) m_log.tickedAt = m_log.clock->now;
        // Noted by the number of frames before it, so a key frame that opens the recording is 0.
        if (tick.keyFrame) m_log.keyFramesAt.push_back(tick.framesWritten);
        return m_log.answer;
    }

    WriteResult WriteSound(const SoundBlock& sound) override {
        m_log.soundMs = sound.endMs;
        return {};
    }

private:
    Log& m_log;
};

class Session : public testing::Test {
protected:
    RecordingPlan Plan(int formatIndex) {
        return PlanRecording(recorder.Request(formatIndex), recorder.screen.Bounds());
    }
    StartResult Start(const RecordingPlan& plan) {
        return recorder.session.Start(plan, std::make_unique<CLoggingOutput>(log));
    }

    // Declared before the recorder, and so destroyed after it: the output given to the session
    // keeps a reference to this log.
    Log log;
    CSimulatedRecorder recorder{64, 64};
};

TEST_F(Session, AnHourOfWaywardSoundKeepsPictureAndSoundTogether) {
    for (const double soundSpeed : {1.0, 0.99}) {
        log = {.clock = &recorder.clock};
        ASSERT_EQ(Start(Plan(kWmvVideo)), StartResult::Started);
        // The device keeps its first listener waiting, and then runs slow, or not.
        recorder.soundSpeed = 0;
        recorder.Run(2s);
        recorder.soundSpeed = soundSpeed;
        // A fixed seed gives the same pauses and freezes on each run, so a failure can be
        // repeated.
        std::mt19937 random(1);
        std::uint32_t resumedAt = 0;
        // The hour is counted in sound written, not in clock time, so pauses don't use it up.
        while (log.soundMs < 3'600'000) {
            const std::uint32_t before = log.soundMs;
            recorder.Run(10ms);
            // Checked when sound has just come in and a frame has been written since the last
            // resume. Before that frame, `tickedAt` still dates from before the pause, and the
            // difference below would count the pause as picture time.
            if (log.soundMs != before && log.tickedAt > resumedAt) {
                // The sound that just came in ends now. The picture's clock says when now is in the file.
                const std::uint32_t pictureMs = log.elapsedMs + (recorder.clock.now - log.tickedAt);
                ASSERT_NEAR(pictureMs, log.soundMs, 100) << "at " << recorder.clock.now << " ms";
                // At ten frames a second the latest frame, number `framesWritten - 1`, belongs at
                // 100 ms times its number, and may be off by half a frame.
                ASSERT_NEAR((log.framesWritten - 1) * 100.0, log.elapsedMs, 50) << "a picture out of place";
            }
            // With a step of 10 ms, a chance of 1 in 1500 means a pause about each 15 s of running
            // time, and a freeze as often.
            switch (random() % 1500) {
            case 0:
                recorder.session.Pause();
                recorder.Run(1ms * (random() % 5000));
                recorder.session.Resume();
                resumedAt = recorder.clock.now;
                break;
            case 1:
                recorder.Freeze(1500ms);
                break;
            default:
                break;
            }
        }
        recorder.session.Stop();
    }
}

TEST_F(Session, ALateTickStandsForEveryFrameThatIsDue) {
    ASSERT_EQ(Start(Plan(kJpegSequence)), StartResult::Started);
    // At two frames a second, 15 s late makes 30 frames due: 29 of the old picture and one of the
    // new. 150 s makes 300 due, but that tick hands over 200 (199 and 1), and the last tick,
    // though not late itself, brings the other 100 (99 and 1).
    for (const std::uint32_t late : {0, 500, 15'000, 150'000, 0}) {
        recorder.clock.now += late;
        recorder.ticker.tick();
    }
    // The frames before the new picture show the one before.
    EXPECT_THAT(log.frames, ElementsAre(1, 1, 29, 1, 199, 1, 99, 1));
    // Counts the pictures grabbed, one for each of the five ticks, and not the 332 frames that
    // they stand for.
    EXPECT_EQ(recorder.session.Stop()->capturedFrames, 5U);
}

TEST_F(Session, KeyFramesComeByTimeAndBySize) {
    // The second number is a frame number at ten a second: 200 is 20 s in, and 3000 is 300 s in.
    const struct {
        std::uint32_t bytesEachFrame;
        std::uint32_t secondKeyFrame;
    } cases[] = {{0, 200}, {100, 3000}, {1000, 513}, {100'000, 53}};
    for (const auto& [bytesEachFrame, secondKeyFrame] : cases) {
        log = {.answer = {.bytesSinceKey = bytesEachFrame}};
        ASSERT_EQ(Start(Plan(kWmvVideo)), StartResult::Started);
        // Just long enough for the latest second key frame expected, number 3000 at 300 s.
        recorder.Run(301s);
        recorder.session.Stop();
        // Later key frames are cut off. Where a second one never came, this adds a 0, which
        // matches none of the cases, so the test still fails.
        log.keyFramesAt.resize(2);
        EXPECT_THAT(log.keyFramesAt, ElementsAre(0, secondKeyFrame));
    }
}

TEST_F(Session, AGrabThatFailsDoesNotCostTheFirstKeyFrame) {
    ASSERT_EQ(Start(Plan(kAviOwnCodec)), StartResult::Started);
    recorder.screen.works = false;
    recorder.Run(1s);
    recorder.screen.works = true;
    recorder.Run(1s);
    EXPECT_THAT(log.keyFramesAt, ElementsAre(0));
    EXPECT_GT(log.soundMs, 1500U) << "The sound waited for the picture";
}

TEST_F(Session, SwfFollowsTheSoundUntilItsDeviceIsGone) {
    ASSERT_EQ(Start(Plan(kSwfOwnCodec)), StartResult::Started);
    recorder.Run(30s);
    EXPECT_NEAR(log.framesWritten, 300, 2);
    // The capture thread wakes for each frame, and not between.
    EXPECT_NEAR(log.frames.size(), log.framesWritten, 5);
    // Sound at nine tenths of its speed gives 54 s in these 60 s, so 540 frames join the first
    // 300, which makes 840.
    recorder.soundSpeed = 0.9;
    recorder.Run(60s);
    EXPECT_NEAR(log.framesWritten, 840, 3);
    // With no sound to follow, the frames go by the clock again: 60 s add 600, which makes 1440.
    recorder.soundSpeed = 0;
    recorder.Run(60s);
    EXPECT_NEAR(log.framesWritten, 1440, 7);
}

TEST_F(Session, SoundThatComesBackAfterAGapCostsNoFramesAndStaysInItsPlace) {
    for (const int formatIndex : {kWmvVideo, kSwfOwnCodec}) {
        ASSERT_EQ(Start(Plan(formatIndex)), StartResult::Started);
        for (const double soundSpeed : {1, 0, 1, 0, 1}) {
            recorder.soundSpeed = soundSpeed;
            recorder.Run(20s);
        }
        // Five stretches of 20 s make 100 s, the two silent ones included. The log isn't cleared
        // between the formats, but both of these fields are overwritten rather than added to, so
        // they belong to the latest recording.
        EXPECT_NEAR(log.framesWritten, 1000, 5);
        EXPECT_NEAR(log.soundMs, 100'000, 500);
        recorder.session.Stop();
    }
}

TEST_F(Session, AFullFormatEndsTheRecordingWithoutAFailure) {
    ASSERT_EQ(Start(Plan(kAviOwnCodec)), StartResult::Started);
    recorder.Run(1s);
    log.answer.status = WriteStatus::Full;
    recorder.Run(1s);
    // The session asks to be stopped but is still there to be stopped, so the first `Stop` returns
    // the summary and the second returns nothing.
    EXPECT_TRUE(recorder.stopAsked);
    const std::optional<RecordingSummary> summary = recorder.session.Stop();
    if (!summary) FAIL() << "no recording to stop";
    EXPECT_FALSE(summary->failed);
    EXPECT_EQ(summary->framesWritten, 11U);
    EXPECT_FALSE(recorder.session.Stop());
}

// Unlike a grab that fails for a moment, a screen that the desktop took back does not come back; a still
// one, which asks for no copies, too.
TEST_F(Session, AScreenThatTheDesktopTakesBackEndsTheRecording) {
    ASSERT_EQ(Start(Plan(kAviOwnCodec)), StartResult::Started);
    recorder.Run(1s);
    recorder.screen.loss = ScreenLoss::Ended;
    recorder.Run(1s);
    EXPECT_TRUE(recorder.stopAsked);
    const std::optional<RecordingSummary> summary = recorder.session.Stop();
    if (!summary) FAIL() << "no recording to stop";
    // A lost screen is told apart from a failure, and the 11 frames from before the loss still
    // count.
    EXPECT_TRUE(summary->screenLost);
    EXPECT_FALSE(summary->failed);
    EXPECT_EQ(summary->framesWritten, 11U);
}

TEST_F(Session, AStartThatFailsLeavesNothingRunning) {
    RecordingPlan unheardOf = Plan(kAviOwnCodec);
    unheardOf.soundFormat.sampleRate = 1234;
    EXPECT_EQ(Start(unheardOf), StartResult::SoundEncoderFailed);
    // The sound format is a valid one this time, so the start gets as far as the grabber.
    recorder.screen.works = false;
    EXPECT_EQ(Start(Plan(kAviOwnCodec)), StartResult::GrabberFailed);
    EXPECT_EQ(recorder.session.State(), RecordingState::Stopped);
    // An empty callback shows that the ticker was left with nothing to call.
    EXPECT_FALSE(recorder.ticker.tick);
}

TEST(Plan, FollowsTheExtensionAndTheVariant) {
    using enum OutputFormatCode;
    // Each case asks for 15 frames a second and sound quality 2, so differences come from the path
    // and the format. The extension counts in either case of letters, but not in a folder's name,
    // nor where it is the whole name. For the SWF pictures, 918 samples are one frame's sound:
    // 11025 / 12, rounded down.
    const struct {
        const char* path;
        int formatIndex;
        OutputFormatCode code;
        int fps, sampleRate, byteRate, samplesPerBuffer;
    } cases[] = {
        {"/a/x.AVI", kAviOwnCodec, Avi, 15, 16000, 3000, 4000},
        {"/a/x.mp3", kAviOwnCodec, Raw, 15, 16000, 3000, 4000},
        {"/a.avi/x", kAviOwnCodec, Raw, 15, 16000, 3000, 4000},
        {".avi", kAviOwnCodec, Raw, 15, 16000, 3000, 4000},
        {"x.flv", kFlvScreenVideo, Flv, 15, 16000, 3000, 4000},
        {"x.flv", kFlvH264, Flv, 15, 32000, 4000, 5120},
        {"x.mp4", kMp4H264, Mp4, 15, 32000, 4000, 5120},
        {"x.swf", kSwfPictures, Swf, 12, 11025, 2000, 918},
        {"x.jpg", kJpegSequence, Jpeg, 2, 16000, 3000, 4000},
    };
    for (const auto& c : cases) {
        const RecordingPlan plan =
            PlanRecording({.path = c.path, .formatIndex = c.formatIndex, .fps = 15, .soundQuality = 2}, {});
        EXPECT_EQ(std::tie(plan.code, plan.fps, plan.soundFormat.sampleRate, plan.soundFormat.byteRate,
                           plan.samplesPerBuffer),
                  std::tie(c.code, c.fps, c.sampleRate, c.byteRate, c.samplesPerBuffer))
            << c.path;
        EXPECT_EQ(plan.recordSound, c.code != Jpeg);
    }
    // The area of 301 by 100 grows to whole blocks of 8, 304 by 104. From 1700 it would then reach
    // 2004, past the screen's edge at 1920, so it moves left to begin at 1616.
    EXPECT_EQ(PlanRecording({.region = {1700, 10, 2001, 110}}, {0, 0, 1920, 1080}).region,
              (Rect{1616, 10, 1920, 114}));
}

}  // namespace
