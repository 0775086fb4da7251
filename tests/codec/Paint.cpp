/*
 * Fills areas of a picture with text, a panning photograph or noise, and compares two pictures by
 * brightness alone.
 */
#include "tests/codec/Paint.h"

#include <random>

#include "tests/support/recording/Lesson.h"

namespace {

Picture Brightness(Picture picture) {
    // The weights add up to 1000, so 0xFF0000 gives 76 and becomes 0x4C4C4C. Red is not masked, so
    // the top byte must be zero.
    for (std::uint32_t& pixel : picture.pixels)
        pixel = (299 * (pixel >> 16) + 587 * (pixel >> 8 & 0xFF) + 114 * (pixel & 0xFF)) / 1000 * 0x010101;
    return picture;
}

}  // namespace

void PaintText(Picture& picture, const Area& area, int seed) {
    // The crop cuts the slide's edges off: for an area of 200 by 100 the slide is 232 by 228.
    constexpr int kMargin = 16, kBelowTitle = 64;
    const Picture slide = Slide(seed, area.width + 2 * kMargin, area.height + 2 * kBelowTitle);
    Paste(slide.Crop({kMargin, kBelowTitle, area.width, area.height}), area.x, area.y, picture);
}

void PaintPhoto(Picture& picture, const Area& area, int time) {
    Paste(Photograph({3 * time, time, area.width, area.height}), area.x, area.y, picture);
}

void PaintNoise(Picture& picture, const Area& area, unsigned seed, std::span<const std::uint32_t> palette) {
    std::mt19937 random(seed);
    for (int y = area.y; y < area.y + area.height; ++y) {
        for (int x = area.x; x < area.x + area.width; ++x)
            picture.At(x, y) = palette.empty() ? random() & 0xFFFFFF : palette[random() % palette.size()];
    }
}

double BrightnessPsnr(const Picture& a, const Picture& b) {
    return Psnr(Brightness(a), Brightness(b));
}
