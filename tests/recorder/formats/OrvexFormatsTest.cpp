// What the table of variants cannot hold, through the built Orvex.

#include <gmock/gmock.h>

#include "recorder/engine/FormatList.h"
#include "tests/recorder/formats/RawRecording.h"
#include "tests/support/recording/Canvas.h"
#include "tests/support/recording/Lesson.h"
#include "tests/support/recording/RecorderDriver.h"

namespace {

namespace fs = std::filesystem;

constexpr Area kBoard{0, 0, 640, 480};

TEST(OrvexFormats, TakesAJpegPictureOfEachSlide) {
    CCanvas canvas;
    CRecorderDriver orvex(kJpegSequence);
    ASSERT_TRUE(orvex.Launch());
    // Outside the board, so that the cursor stays out of the part that is compared with the slide.
    MoveMouse(900, 600);
    ASSERT_TRUE(orvex.Start());
    for (const int number : {0, 1}) {
        const Picture slide = Slide(number, kBoard.width, kBoard.height);
        canvas.Show(slide);
        // There may be no file yet, or one that is still being written; either fails the
        // comparison and the wait tries again.
        EXPECT_TRUE(WaitUntil([&] {
            const std::vector<fs::path> files = orvex.Recordings();
            const Picture picture =
                files.empty() ? Picture() : DecodePictureSoFar(files.back()).value_or(Picture());
            // The width is checked first, so an empty Picture is never cropped.
            return picture.width == canvas.Screen().width && Psnr(picture.Crop(kBoard), slide) > 33;
        }));
    }
    ASSERT_TRUE(orvex.Stop());
    EXPECT_THAT(orvex.Recordings().at(0).native(), testing::EndsWith("_000.jpg"));
}

TEST(OrvexFormats, RecordsAnUnknownExtensionAsTheRawContainer) {
    const CTempDir dir;
    const fs::path file = dir / "first.lesson";
    CCanvas canvas;
    CRecorderDriver orvex;
    canvas.Show(Slide(0, kBoard.width, kBoard.height));
    ASSERT_TRUE(orvex.Launch());
    ASSERT_TRUE(orvex.ChooseOutput(file));
    MoveMouse(900, 600);
    ASSERT_TRUE(orvex.Start());
    const Picture last = Slide(1, kBoard.width, kBoard.height);
    canvas.Show(last);
    // Each step is a changed frame or a buffer of sound.
    for (int step = 0; step < 6; ++step) {
        // file_size throws for a missing file, so Start must have created it by now.
        const std::uintmax_t before = file_size(file);
        // Measured anew at each step, so six steps mean more than 2400 bytes in all.
        ASSERT_TRUE(WaitUntil([&] { return file_size(file) > before + 400; }));
    }
    ASSERT_TRUE(orvex.Stop());

    // Read only after the stop, as a file that ends inside a frame fails the test.
    const RawRecording raw(file);
    EXPECT_GT(Psnr(raw.lastPicture.Crop(kBoard), last), 35);
    EXPECT_GT(ToneLevel(raw.DecodedSound(), kMicrophoneHertz), 0.25);
}

TEST(OrvexFormats, ExportsItsMp4Writer) {
    const std::string symbols =
        Execute({"nm", "--dynamic", "--demangle", "--defined-only", fs::path(BIN_DIR) / "Orvex"}).out;
    // Names that stop at the parenthesis leave the parameters open. The space and the line end
    // around fnMp4mux make it match as a whole name only.
    for (const char* name :
         {"CMp4mux::CMp4mux()", "CMp4mux::Open(", "CMp4mux::WriteVideoHead(", "CMp4mux::WriteVideo(",
          "CMp4mux::WriteAudio(", "CMp4mux::Close(", "CMp4mux::operator=(", " fnMp4mux\n"}) {
        EXPECT_THAT(symbols, testing::HasSubstr(name));
    }
}

}  // namespace
