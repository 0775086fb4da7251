/*
 * Takes every variant that Variants() lists through the same three lessons, so a format gets these
 * checks by being in that list. Each test builds its request from the variant's format index,
 * drives the simulated recorder step by step, and then judges the file by decoding it, with the
 * picture quality that the variant itself demands.
 */
#include "tests/recorder/Variants.h"

#include "tests/support/Desktop.h"
#include "tests/support/recording/Lesson.h"
#include "tests/support/recording/SimulatedRecorder.h"

namespace {

class EveryVariant : public testing::TestWithParam<Variant> {
protected:
    RecordingRequest Request() { return recorder.Request(GetParam().formatIndex); }

    CSimulatedRecorder recorder;
};

TEST_P(EveryVariant, RecordsTwoLessonsInARowAndLeavesPausesOut) {
    recorder.cursor.position = {96, 16};
    for (int lesson = 0; lesson < 2; ++lesson) {
        SCOPED_TRACE(lesson);
        const RecordingRequest request = Request();
        recorder.screen.Show(Slide(0, 640, 480));
        ASSERT_EQ(recorder.Start(request), StartResult::Started);
        recorder.Run(2s);
        recorder.session.Pause();
        recorder.Run(30s);
        // The new slide appears while the session is paused, so the last picture can match only if
        // capture takes it up after Resume.
        recorder.screen.Show(Slide(1 + lesson, 640, 480));
        recorder.session.Resume();
        recorder.Run(3s);
        ASSERT_TRUE(recorder.StopCleanly());

        const Picture picture = GetParam().lastPicture(request.path);
        EXPECT_GE(Psnr(picture, recorder.ScreenWithCursor()), GetParam().leastPsnr);
        EXPECT_GT(picture.Count(CFakeCursor::kColour, 40), CFakeCursor::kSize * CFakeCursor::kSize / 2);
        // 2 s before the pause and 3 s after it make 5; had the 30 s pause been recorded, this
        // would be 35.
        EXPECT_NEAR(DurationSeconds(request.path), 5, 0.5);
        EXPECT_GT(ToneLevel(DecodeSound(request.path), kMicrophoneHertz), 0.3);
    }
}

TEST_P(EveryVariant, StopsOnAFullDiskAndKeepsWhatWasWritten) {
    const RecordingRequest request = Request();
    recorder.screen.Show(Slide(0, 640, 480));
    ASSERT_EQ(recorder.Start(request), StartResult::Started);
    recorder.Run(4s);
    recorder.disk.room = 1000;
    recorder.Run(120s);

    EXPECT_TRUE(recorder.stopAsked);
    EXPECT_FALSE(recorder.StopCleanly());
    EXPECT_GE(DurationSeconds(request.path), 3);
    EXPECT_GE(Psnr(GetParam().lastPicture(request.path), recorder.ScreenWithCursor()), GetParam().leastPsnr);
}

TEST_P(EveryVariant, DoesNotStartWithoutAFile) {
    RecordingRequest request = Request();
    request.path = recorder.dir / "missing" / request.path.filename();
    EXPECT_NE(recorder.Start(request), StartResult::Started);
    EXPECT_EQ(recorder.session.State(), RecordingState::Stopped);
    // The same recorder must start again with a good path, so the failed start may leave nothing
    // behind that blocks it.
    EXPECT_EQ(recorder.Start(Request()), StartResult::Started);
}

INSTANTIATE_TEST_SUITE_P(Engine, EveryVariant, testing::ValuesIn(Variants()), VariantName);

}  // namespace
