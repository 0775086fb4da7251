// The H.264 formats with a coder that fails in mid-lesson, as x264 does that cannot get memory.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdint>

extern "C" {
#include <x264.h>
}

#include "tests/support/Media.h"
#include "tests/support/recording/Lesson.h"
#include "tests/support/recording/SimulatedRecorder.h"

namespace {

/// Pictures that x264 codes before it fails at every one; none fails while negative.
int g_picturesBeforeFailure = -1;

}  // namespace

// Stands in for x264's own, which the engine reaches through this program's symbols first.
extern "C" int x264_encoder_encode(x264_t* encoder, x264_nal_t** nals, int* count, x264_picture_t* in,
                                   x264_picture_t* out) {
    using Encode = int (*)(x264_t*, x264_nal_t**, int*, x264_picture_t*, x264_picture_t*);
    static const auto real = reinterpret_cast<Encode>(dlsym(RTLD_NEXT, "x264_encoder_encode"));
    if (g_picturesBeforeFailure == 0) return -1;
    if (g_picturesBeforeFailure > 0) --g_picturesBeforeFailure;
    return real(encoder, nals, count, in, out);
}

namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 320, kHeight = 240;

class FailingCoder : public testing::TestWithParam<int> {
protected:
    void TearDown() override { g_picturesBeforeFailure = -1; }
};

// A picture that was not coded is not a frame written: the recording stops as it does when a write fails,
// which the user is told of, and what came before stays playable.
TEST_P(FailingCoder, StopsTheRecordingAsAFailedWriteAndLeavesTheFileWhole) {
    CSimulatedRecorder recorder(kWidth, kHeight);
    const RecordingRequest request = recorder.Request(GetParam());
    recorder.screen.Show(Slide(0, kWidth, kHeight));
    int slide = 0;
    recorder.eachStep = [&] {
        if (recorder.clock.now % 500 == 0) recorder.screen.Show(Slide(++slide, kWidth, kHeight));
    };
    constexpr int kCoded = 20;
    g_picturesBeforeFailure = kCoded;
    ASSERT_EQ(recorder.Start(request), StartResult::Started);
    for (int second = 0; second < 20 && !recorder.stopAsked; ++second) recorder.Run(1s);
    EXPECT_TRUE(recorder.stopAsked) << "the recording went on without its pictures";

    const std::optional<RecordingSummary> summary = recorder.session.Stop();
    ASSERT_TRUE(summary.has_value());
    EXPECT_TRUE(summary->failed);
    ASSERT_TRUE(summary->holdsPicture);
    EXPECT_EQ(DecodeErrors(request.path), "");
    const int pictures = std::atoi(Probe(request.path, "stream=nb_read_packets").c_str());
    EXPECT_GT(pictures, 0);
    EXPECT_LE(pictures, kCoded);
}

INSTANTIATE_TEST_SUITE_P(, FailingCoder, testing::Values(kFlvH264, kMp4H264),
                         [](const testing::TestParamInfo<int>& info) {
                             return info.param == kFlvH264 ? "FlvH264" : "Mp4";
                         });

}  // namespace
