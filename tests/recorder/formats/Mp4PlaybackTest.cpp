/*
 * Records three slides as an H.264 MP4 and has a page viewer play the finished file, comparing
 * screenshots with what the recorder's screen showed.
 */
#include <gtest/gtest.h>

#include "tests/support/Desktop.h"
#include "tests/support/recording/Lesson.h"
#include "tests/support/recording/SimulatedRecorder.h"

namespace {

constexpr Area kVideo{0, 0, 320, 240};

TEST(Mp4Playback, ChromiumPlaysAndSeeksBothWays) {
    CSimulatedRecorder recorder(kVideo.width, kVideo.height);
    const RecordingRequest request = recorder.Request(kMp4H264);
    ASSERT_EQ(recorder.Start(request), StartResult::Started);
    // The last slide lies beyond the second key frame.
    std::vector<Picture> slides;
    // The slides begin at 0, 1 and 12 s and the lesson ends at 14 s, so 13 falls on slide 2 and
    // 0.5 on slide 0.
    for (const auto time : {1s, 11s, 2s}) {
        recorder.screen.Show(Slide(static_cast<int>(slides.size()), kVideo.width, kVideo.height));
        slides.push_back(recorder.ScreenWithCursor());
        recorder.Run(time);
    }
    recorder.session.Stop();

    const std::string page = "file://" SOURCE_DIR "/tests/recorder/formats/Mp4Player.htm";
    const CProcess viewer({PAGE_VIEWER, page + "?open=" + request.path.string() + "&seek=13,0.5",
                           std::to_string(kVideo.width), std::to_string(kVideo.height)});
    const auto shows = [&](int slide) {
        return WaitUntil([&] { return Psnr(Screenshot().Crop(kVideo), slides[slide]) > 30; }, 3 * kPatience);
    };
    // No click has been made yet, so slide 1 has to come by playing alone.
    ASSERT_TRUE(shows(1));
    Click(10, 10);
    ASSERT_TRUE(shows(2));
    Click(10, 10);
    EXPECT_TRUE(shows(0));
}

}  // namespace
