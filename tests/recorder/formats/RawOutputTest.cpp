/*
 * Records simulated lessons into the raw container and reads them back with RawRecording, which
 * itself fails the test on a broken layout. Each test lets time run, stops the session and only
 * then opens the file. The head, the frames, the index of key frames, the last picture and the
 * tone are then compared as the test needs.
 */
#include <gmock/gmock.h>

#include "tests/recorder/formats/Frames.h"
#include "tests/recorder/formats/RawRecording.h"
#include "tests/support/Desktop.h"
#include "tests/support/recording/SimulatedRecorder.h"

namespace {

RecordingRequest RawRequest(CSimulatedRecorder& recorder) {
    RecordingRequest request = recorder.Request(kAviOwnCodec);
    request.path.replace_extension("lesson");
    return request;
}

TEST(RawOutput, RecordsTwoLessonsInARowAndLeavesPausesOut) {
    CSimulatedRecorder recorder;
    for (int lesson = 0; lesson < 2; ++lesson) {
        const RecordingRequest request = RawRequest(recorder);
        recorder.screen.Show(Slide(0, 640, 480));
        ASSERT_EQ(recorder.Start(request), StartResult::Started);
        recorder.Run(2s);
        recorder.session.Pause();
        recorder.Run(30s);
        recorder.session.Resume();
        recorder.screen.Show(Slide(1 + lesson, 640, 480));
        // The second lesson starts with the cursor at 16, so it needs 17 here for frame 21 to hold
        // a move as well.
        recorder.cursor.position = {96, 16 + lesson};
        recorder.Run(3s);
        ASSERT_TRUE(recorder.StopCleanly());

        const RawRecording raw(request.path);
        // EC130000 is 5100 ms, or 51 frames at 10 a second: 21 up to the pause, the one at time 0
        // included, and 30 for the 3 s after it. DA00 is 218, where the first frame stands.
        EXPECT_EQ(raw.head,
                  FromHex("4B52 DA00 0A 00 01 00 EC130000 1400 5E00 00000000"
                          "28000000 80020000 E0010000 0100 1000 16000000 00600900"
                          "00000000 00000000 00000000 00000000 00000000"
                          "5500 0100 112B0000 D0070000 0100 1000 0C00 0100 02000000 6800 0100 7105"));
        EXPECT_GT(Psnr(raw.lastPicture, recorder.ScreenWithCursor()), 35);
        EXPECT_GT(ToneLevel(raw.DecodedSound(), kMicrophoneHertz), 0.3);

        ASSERT_EQ(raw.frames.size(), 51);
        using testing::_, testing::FieldsAre;
        EXPECT_THAT(raw.frames[0], FieldsAre(218, true, 1, 4, testing::Gt(4), 0))
            << "Whole, with the cursor's shape";
        EXPECT_THAT(raw.frames[1], FieldsAre(_, false, 1, 1, 0, 1)) << "Nothing changed";
        EXPECT_THAT(raw.frames[21], FieldsAre(_, false, 1, 4, 4, 21)) << "A new slide, and the cursor moved";
    }
}

TEST(RawOutput, IndexesAsManyKeyFramesAsFitBeforeTheRecords) {
    // Forty key frames are more than either index holds. With sound, the 124 bytes from 94 to 218,
    // less the 4 that the reader skips, make 30 entries.
    for (const auto& [sound, entries] : {std::pair{false, 37}, {true, 30}}) {
        CSimulatedRecorder recorder(64, 48);
        RecordingRequest request = RawRequest(recorder);
        request.recordSound = sound;
        request.fps = 2;
        ASSERT_EQ(recorder.Start(request), StartResult::Started);
        // Each tick stands for five minutes, which calls for a key frame.
        for (int i = 0; i < 40; ++i) {
            recorder.clock.now += 300'000;
            recorder.ticker.tick();
        }
        recorder.session.Stop();

        const RawRecording raw(request.path);
        std::vector<std::uint32_t> keyFrames;
        for (const RawRecording::Frame& frame : raw.frames) {
            if (frame.key) keyFrames.push_back(frame.position);
        }
        ASSERT_EQ(keyFrames.size(), 40);
        // The earliest key frames keep their entries; the later ones are in the file but not in
        // the index.
        keyFrames.resize(entries);
        EXPECT_EQ(raw.index, keyFrames);
    }
}

TEST(RawOutput, SplitsATileThatNoRecordCanHold) {
    CSimulatedRecorder recorder(1600, 1024);
    // Few enough colours to be coded without loss, in blocks that never repeat.
    Picture speckles = Noise(400, 256);
    // At most 24 colours, as the remainder by 24 settles the one by 3. The brightest is 0xE6E6E6 +
    // 12 = 0xE6E6F2, so blue never carries into green.
    for (std::uint32_t& pixel : speckles.pixels) pixel = pixel % 24 * 0x0A0A0A + pixel % 3 * 6;
    recorder.screen.Show(speckles, 1200, 768);
    const RecordingRequest request = RawRequest(recorder);
    ASSERT_EQ(recorder.Start(request), StartResult::Started);
    recorder.Run(200ms);
    recorder.session.Stop();

    const RawRecording raw(request.path);
    EXPECT_GT(raw.frames.at(0).tileRecords, 16);
    EXPECT_GT(Psnr(raw.lastPicture.Crop({1200, 768, 400, 256}), speckles), 25);
}

TEST(RawOutput, NeedsItsFolderAndStaysWholeOnAFullDisk) {
    CSimulatedRecorder recorder;
    RecordingRequest request = RawRequest(recorder);
    request.path = recorder.dir / "missing/a.lesson";
    EXPECT_EQ(recorder.Start(request), StartResult::FileFailed);

    request = RawRequest(recorder);
    recorder.screen.Show(Slide(0, 640, 480));
    const Picture first = recorder.ScreenWithCursor();
    ASSERT_EQ(recorder.Start(request), StartResult::Started);
    recorder.Run(2s);
    recorder.disk.room = 1000;
    recorder.screen.Show(Photograph({0, 0, 640, 480}));
    recorder.Run(1s);
    EXPECT_TRUE(recorder.stopAsked);
    EXPECT_FALSE(recorder.StopCleanly());

    const RawRecording raw(request.path);
    // 21 frames of 100 ms, up to the last one written whole. The photograph does not fit in the
    // 1000 bytes left and must not show.
    EXPECT_EQ(raw.durationMs, 2100);
    EXPECT_GT(Psnr(raw.lastPicture, first), 35);
}

}  // namespace
