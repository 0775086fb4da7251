/*
 * Runs whole lessons on a simulated recorder that takes a sequence of JPEG pictures, and judges
 * them by the files left in its folder. Each test starts a request, changes the screen while
 * simulated time runs, and stops. Names carry the number of the lesson and of the picture, so the
 * list of names tells which changes were taken.
 */
#include <gmock/gmock.h>

#include <set>

#include "tests/recorder/formats/Frames.h"
#include "tests/support/Process.h"
#include "tests/support/recording/SimulatedRecorder.h"

namespace {

using testing::ElementsAre;

// Sorted by the set, since a directory is read in no fixed order and ElementsAre compares place by
// place.
std::set<std::string> FileNames(const CTempDir& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.insert(entry.path().filename());
    return names;
}

TEST(JpegOutput, WritesOnePictureForEachChangeInEachRecording) {
    CSimulatedRecorder recorder;
    recorder.cursor.position = {96, 16};
    for (int lesson = 0; lesson < 2; ++lesson) {
        recorder.screen.Show(Picture::Filled(640, 480, 0xFFFFFF));
        ASSERT_EQ(recorder.Start(recorder.Request(kJpegSequence)), StartResult::Started);
        recorder.Run(30s);
        recorder.session.Pause();
        // On show only during the pause, so it must leave no file: a lesson has just the white
        // screen and slide 1.
        recorder.screen.Show(Slide(0, 640, 480));
        recorder.Run(5s);
        recorder.screen.Show(Slide(1, 640, 480));
        recorder.session.Resume();
        recorder.Run(2s);
        // Drawn again, but no different.
        recorder.screen.Show(Slide(1, 640, 480));
        recorder.Run(2s);
        ASSERT_TRUE(recorder.StopCleanly());
    }
    EXPECT_THAT(FileNames(recorder.dir),
                ElementsAre("lesson1_000.jpg", "lesson1_001.jpg", "lesson2_000.jpg", "lesson2_001.jpg"));
    EXPECT_EQ(DecodeErrors(recorder.dir / "lesson2_001.jpg"), "");
    EXPECT_GT(Psnr(DecodePicture(recorder.dir / "lesson2_001.jpg"), recorder.ScreenWithCursor()), 33);
}

// Pictures 000 to 1000 make 1001 files. The 1100 rounds are enough to get there, and end the test
// if no stop is asked for.
TEST(JpegOutput, StopsByItselfAfterPicture1000) {
    CSimulatedRecorder recorder(48, 48);
    ASSERT_EQ(recorder.Start(recorder.Request(kJpegSequence)), StartResult::Started);
    for (int i = 0; i < 1100 && !recorder.stopAsked; ++i) {
        recorder.screen.Show(Picture::Filled(1, 1, i), 40, 40);
        recorder.Run(500ms);
    }
    EXPECT_TRUE(recorder.StopCleanly());
    EXPECT_EQ(FileNames(recorder.dir).size(), 1001);
    EXPECT_TRUE(exists(recorder.dir / "lesson1_1000.jpg"));
}

TEST(JpegOutput, NeedsItsFolderAndLeavesNoBrokenPictureOnAFullDisk) {
    CSimulatedRecorder recorder;
    RecordingRequest request = recorder.Request(kJpegSequence);
    request.path = recorder.dir / "missing/a.jpg";
    EXPECT_EQ(recorder.Start(request), StartResult::FileFailed);

    ASSERT_EQ(recorder.Start(recorder.Request(kJpegSequence)), StartResult::Started);
    recorder.Run(1s);
    recorder.disk.room = 1000;
    recorder.screen.Show(Slide(0, 640, 480));
    recorder.Run(1s);
    EXPECT_TRUE(recorder.stopAsked);
    EXPECT_FALSE(recorder.StopCleanly());
    // The failed start used up the name lesson1, and the slide that met the full disk left no
    // file.
    EXPECT_THAT(FileNames(recorder.dir), ElementsAre("lesson2_000.jpg"));
}

}  // namespace
