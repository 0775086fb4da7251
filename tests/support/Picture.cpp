/*
 * Holds pictures as plain 0xRRGGBB pixels and offers what tests ask of them: reading a PPM,
 * filling and cropping, counting a colour and measuring how alike two pictures are. Decoded frames
 * and PPM files both end up in this one form, so pictures from different decoders can be compared
 * directly. Comparisons work on each colour channel by itself.
 */
#include "tests/support/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "shared/ByteReader.h"

namespace {

constexpr int kChannelShifts[] = {16, 8, 0};

int ChannelDifference(std::uint32_t a, std::uint32_t b, int shift) {
    // Converted to int before subtracting, since an unsigned difference would wrap below zero.
    return std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF));
}

}  // namespace

Picture Picture::Filled(int width, int height, std::uint32_t colour) {
    return {width, height, std::vector(static_cast<std::size_t>(width) * height, colour)};
}

Picture Picture::FromPpm(ByteView ppm) {
    const std::string head(AsText(ppm).substr(0, 32));
    int width = 0, height = 0, headSize = 0;
    // The copy in head gives sscanf the terminator it needs. %n stores the characters read so far
    // and does not add to the result, so 2 means width and height.
    if (std::sscanf(head.c_str(), "P6 %d %d 255%n", &width, &height, &headSize) != 2) return {};
    Picture picture = Filled(width, height, 0);
    CByteReader in(ppm);
    // One more byte for the single blank that ends a PPM header: "P6 2 1 255" is 10 long, so its
    // pixels start at 11.
    in.Skip(headSize + 1);
    for (std::uint32_t& pixel : picture.pixels) pixel = in.U24Be();
    return in.Ok() ? picture : Picture{};
}

void Picture::Fill(const Area& area, std::uint32_t colour) {
    for (int y = area.y; y < area.y + area.height; ++y) std::fill_n(&At(area.x, y), area.width, colour);
}

Picture Picture::Crop(const Area& area) const {
    if (area.x < 0 || area.y < 0 || area.x + area.width > width || area.y + area.height > height) {
        // Nothing would be found in the empty part, which passes any check that something is absent.
        ADD_FAILURE() << "No part " << area.x << ',' << area.y << ' ' << area.width << 'x' << area.height
                      << " in a picture of " << width << 'x' << height;
        return {};
    }
    Picture part = Filled(area.width, area.height, 0);
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) part.At(x, y) = At(area.x + x, area.y + y);
    }
    return part;
}

int Picture::Count(std::uint32_t colour, int tolerance) const {
    return static_cast<int>(std::ranges::count_if(pixels, [=](std::uint32_t pixel) {
        return std::ranges::all_of(
            kChannelShifts, [=](int shift) { return ChannelDifference(pixel, colour, shift) <= tolerance; });
    }));
}

double Psnr(const Picture& a, const Picture& b) {
    if (a.pixels.empty() || a.width != b.width || a.height != b.height) return 0;
    // One pixel can add 3 * 255 * 255 = 195075, so 32 bits could overflow from about 11,000 pixels
    // on.
    std::int64_t squares = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        for (const int shift : kChannelShifts) {
            const int difference = ChannelDifference(a.pixels[i], b.pixels[i], shift);
            squares += difference * difference;
        }
    }
    if (squares == 0) return kIdenticalPsnr;
    const double psnr = 10 * std::log10(255.0 * 255 * 3 * static_cast<double>(a.pixels.size()) /
                                        static_cast<double>(squares));
    // Keeps 100 for equal pictures alone: one channel off by 1 in 640x480 pixels comes to about
    // 107.8 dB and is given as 99.
    return std::min(psnr, kIdenticalPsnr - 1);
}

Picture ToPicture(const FrameView& frame) {
    Picture picture = Picture::Filled(frame.width, frame.height, 0);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) picture.At(x, y) = frame.Rgb(x, y);
    }
    return picture;
}
