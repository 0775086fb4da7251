#include "player/screenshot/JpegFile.h"

#include <csetjmp>
#include <cstdio>

// libjpeg's headers need those above, and each other in this order.
#include <jpeglib.h>
//
#include <jerror.h>

namespace {

constexpr int kGreyDepth = 8;

struct Compressor {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf onError{};
};

/// libjpeg's own would print the message and end the program.
[[noreturn]] void JpegErrorExit(j_common_ptr info) {
    std::longjmp(static_cast<Compressor*>(info->client_data)->onError, 1);
}

JSAMPROW ToRgb(const FrameView& picture, int y, JSAMPROW row) {
    JSAMPROW sample = row;
    for (int x = 0; x < picture.width; ++x) {
        const std::uint32_t rgb = picture.Rgb(x, y);
        for (const int shift : {16, 8, 0}) *sample++ = static_cast<JSAMPLE>(rgb >> shift);
    }
    return row;
}

// An error jumps out of here, so nothing here may have a destructor.
void Compress(jpeg_compress_struct& info, const FrameView& picture, int quality, std::FILE* file) {
    const bool isGrey = picture.depth == kGreyDepth;
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = picture.width;
    info.image_height = picture.height;
    info.input_components = isGrey ? 1 : 3;
    info.in_color_space = isGrey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);

    JSAMPROW buffer = *info.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                              info.image_width * info.input_components, 1);
    for (int y = 0; y < picture.height; ++y) {
        JSAMPROW row = isGrey ? picture.Row(y) : ToRgb(picture, y, buffer);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
}

JpegResult TryToCompress(Compressor& compressor, const FrameView& picture, int quality, std::FILE* file) {
    compressor.info.err = jpeg_std_error(&compressor.errors);
    compressor.info.client_data = &compressor;
    compressor.errors.error_exit = JpegErrorExit;
    if (setjmp(compressor.onError) != 0)
        return compressor.errors.msg_code == JERR_OUT_OF_MEMORY ? JpegResult::OutOfMemory
                                                                : JpegResult::Failed;
    Compress(compressor.info, picture, quality, file);
    return JpegResult::Written;
}

}  // namespace

JpegResult SaveJpegFile(const std::filesystem::path& path, const FrameView& picture, int quality) {
    if (!picture.top || picture.width <= 0 || picture.height <= 0) return JpegResult::Failed;
    std::FILE* file = std::fopen(path.c_str(), "wbe");
    if (!file) return JpegResult::CannotOpen;

    Compressor compressor;
    const JpegResult result = TryToCompress(compressor, picture, quality, file);
    jpeg_destroy_compress(&compressor.info);
    return std::fclose(file) == 0 ? result : JpegResult::Failed;
}
