/*
 * Records small changes at the edges of the screen through both H.264 formats, at 16 and 24 bits,
 * and compares the last decoded picture with the simulated screen. The overall PSNR alone could
 * hide a small patch that was never sent, so the pixels of each drawn colour are counted as well.
 */
#include <gtest/gtest.h>

#include "tests/support/Media.h"
#include "tests/support/Process.h"
#include "tests/support/recording/Lesson.h"
#include "tests/support/recording/SimulatedRecorder.h"

namespace {

/// Only what changed reaches the encoder, so this looks for anything that it missed.
TEST(H264Outputs, FollowTheCursorAndSmallChangesUpToTheEdges) {
    constexpr int kWidth = 332, kHeight = 206;
    constexpr std::uint32_t kGreen = 0x00C000;
    for (const auto& [format, depth] : {std::pair{kMp4H264, 16}, {kFlvH264, 24}}) {
        SCOPED_TRACE(format);
        CSimulatedRecorder recorder(kWidth, kHeight, depth);
        RecordingRequest request = recorder.Request(format);
        request.recordSound = false;
        recorder.screen.Show(Slide(0, kWidth, kHeight));
        ASSERT_EQ(recorder.Start(request), StartResult::Started);
        for (int step = 0; step < 5; ++step) {
            recorder.cursor.position = {55 + 64 * step, 3 + 40 * step};
            recorder.screen.Show(Picture::Filled(4, 20, kGreen), kWidth - 4, 30 * step);
            recorder.screen.Show(Picture::Filled(20, 20, kGreen), 50 * step, 100);
            recorder.Run(100ms);
        }
        recorder.session.Stop();

        const Picture screen = recorder.ScreenWithCursor();
        const Picture picture = DecodePicture(request.path);
        EXPECT_GT(Psnr(picture, screen), 30);
        // A strip at the right edge has 4 x 20 = 80 pixels, more than the 70 allowed here, so even
        // one missing strip is noticed.
        for (const std::uint32_t colour : {kGreen, CFakeCursor::kColour})
            EXPECT_NEAR(picture.Count(colour, 60), screen.Count(colour, 60), 70) << std::hex << colour;
    }
}

}  // namespace
