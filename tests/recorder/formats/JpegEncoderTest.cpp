/*
 * Measures the JPEG encoder against libjpeg, which codes the same picture with matching settings
 * in ReferenceFile. The headers must agree byte for byte, while the coded pictures are compared
 * only by how close they come to their source after decoding. Noise and empty frames cover the two
 * extremes.
 */
#include "recorder/engine/codec/JpegEncoder.h"

#include <gtest/gtest.h>
#include <jpeglib.h>

#include "tests/recorder/formats/Frames.h"

namespace {

/// What libjpeg writes for a picture with our settings.
Bytes ReferenceFile(Picture picture, int quality) {
    jpeg_error_mgr errors;
    jpeg_compress_struct jpeg{.err = jpeg_std_error(&errors)};
    jpeg_create_compress(&jpeg);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    // With a null pointer and a size of 0 libjpeg allocates the buffer itself and leaves it to the
    // caller, hence the free at the end.
    jpeg_mem_dest(&jpeg, &data, &size);
    jpeg.image_width = picture.width;
    jpeg.image_height = picture.height;
    jpeg.input_components = 4;
    jpeg.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&jpeg);
    jpeg_set_quality(&jpeg, quality, TRUE);
    jpeg.density_unit = 1;
    jpeg.X_density = jpeg.Y_density = 300;

    jpeg_start_compress(&jpeg, TRUE);
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<JSAMPROW>(&picture.At(0, y));
        jpeg_write_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_compress(&jpeg);
    Bytes file(data, data + size);
    jpeg_destroy_compress(&jpeg);
    std::free(data);
    return file;
}

Bytes Encoded(const FrameView& frame, int quality = CJpegEncoder::kDefaultQuality) {
    Bytes file;
    EXPECT_TRUE(CJpegEncoder(quality).Encode(frame, file));
    return file;
}

TEST(JpegEncoder, WritesTheSameHeadersAsLibjpeg) {
    // A quality outside 1 to 100 still works: 0 acts as 1, while 101 and even -5 act as 100.
    const std::pair<int, int> kQualityAndEffect[] = {{75, 75}, {50, 50},   {20, 20}, {100, 100},
                                                     {0, 1},   {101, 100}, {-5, 100}};
    for (const auto& [quality, effect] : kQualityAndEffect) {
        Bytes headers;
        CJpegEncoder(quality).WriteHeaders(16, 48, headers);
        Bytes reference = ReferenceFile(Picture::Filled(16, 48, 0), effect);
        // The headers take 20 bytes for the start and JFIF, 138 for two quantization tables, 19
        // for the frame, 432 for four Huffman tables and 14 for the scan; the coded picture
        // follows.
        reference.resize(623);
        EXPECT_EQ(headers, reference) << "quality " << quality;
    }
}

TEST(JpegEncoder, IsAsFaithfulAsLibjpegAtEverySizeAndDepth) {
    const struct {
        int width, height, depth, quality;
    } kCases[] = {{1, 1, 32, 75}, {17, 9, 24, 75}, {250, 131, 16, 20}, {256, 128, 32, 90}};
    for (const auto& [width, height, depth, quality] : kCases) {
        const CFrame frame(Photograph({0, 0, width, height}), depth);
        const Picture source = ToPicture(frame);
        const double ours = Psnr(DecodeJpeg(Encoded(frame, quality)), source);
        const double theirs = Psnr(DecodeJpeg(ReferenceFile(source, quality)), source);
        // We take each colour sample from one pixel, where libjpeg averages four.
        EXPECT_GT(ours, std::min(theirs - 4, 36.0)) << width << " x " << height;
    }
}

TEST(JpegEncoder, SurvivesNoiseAtTheBestQuality) {
    Picture noise = Noise(64, 64);
    // The lowest bit turns each pixel black or white, the hardest contrast there is between
    // neighbours.
    for (std::uint32_t& pixel : noise.pixels) pixel = (pixel & 1) * 0xFFFFFF;
    EXPECT_GT(Psnr(DecodeJpeg(Encoded(CFrame(noise), 100)), noise), 25);
}

TEST(JpegEncoder, RefusesWhatIsNoPicture) {
    Bytes file;
    // The first frame has a size but no pixels, the second has pixels but no height.
    EXPECT_FALSE(CJpegEncoder().Encode({.width = 8, .height = 8}, file));
    EXPECT_FALSE(CJpegEncoder().Encode(CFrame(Noise(8, 8)).Part({0, 0, 8, 0}), file));
    EXPECT_TRUE(file.empty());
}

}  // namespace
