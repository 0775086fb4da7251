#include "tests/codec/Paint.h"

#include <cmath>

namespace {

template <typename Colour>
void PaintEach(Picture& picture, const Area& area, Colour colour) {
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) picture.At(area.x + x, area.y + y) = colour(x, y);
    }
}

std::uint64_t Scramble(std::uint64_t value) {
    for (int round = 0; round < 2; ++round) value = (value ^ value >> 29) * 0x9E3779B97F4A7C15 + 1;
    return value >> 8;
}

Picture Brightness(Picture picture) {
    for (std::uint32_t& pixel : picture.pixels)
        pixel = (299 * (pixel >> 16) + 587 * (pixel >> 8 & 0xFF) + 114 * (pixel & 0xFF)) / 1000 * 0x010101;
    return picture;
}

}  // namespace

void PaintText(Picture& picture, const Area& area, unsigned seed) {
    constexpr int kWidth = 7, kHeight = 13, kLetters = 26;
    PaintEach(picture, area, [seed](int x, int y) {
        const std::uint64_t letter = Scramble(seed * 1'000'000 + y / kHeight * 1000 + x / kWidth) % kLetters;
        const bool inked =
            x % kWidth < 5 && y % kHeight < 9 && (Scramble(letter) >> (y % kHeight * 5 + x % kWidth) & 1);
        return inked ? 0 : kPaper;
    });
}

void PaintPhoto(Picture& picture, const Area& area, int time) {
    const auto wave = [](int phase) { return 30 + std::abs(phase % 380 - 190); };
    PaintEach(picture, area, [&](int x, int y) {
        x += 3 * time;
        const int light = 3 * x + 2 * y;
        return wave(light) << 16 | wave(light + x / 3) << 8 | wave(light + y / 2 + 40);
    });
}

void PaintNoise(Picture& picture, const Area& area, unsigned seed, std::span<const std::uint32_t> palette) {
    std::uint64_t state = std::uint64_t{seed} << 32;
    PaintEach(picture, area, [&](int, int) {
        const std::uint64_t random = Scramble(++state) >> 24;
        return palette.empty() ? random & 0xFFFFFF : palette[random % palette.size()];
    });
}

double BrightnessPsnr(const Picture& a, const Picture& b) {
    return Psnr(Brightness(a), Brightness(b));
}
