/*
 * Computes pictures from integer hashes of positions and seeds, so equal arguments give equal
 * pixels. Slide() uses the hash to choose letters and to shape them. Photograph() adds up slopes
 * of several sizes and a little noise, and Paste() puts one picture into another. No state is kept
 * between calls.
 */
#include "tests/support/recording/Lesson.h"

namespace {

std::uint32_t Hash(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    std::uint32_t hash = a * 0x9E3779B1 ^ b * 0x85EBCA77 ^ c * 0xC2B2AE3D;
    hash = (hash ^ hash >> 15) * 0x2C1B3C6D;
    return hash ^ hash >> 13;
}

/// A letter of 3 x 5 dots, each 2 pixels square.
void DrawLetter(std::uint32_t dots, int x, int y, Picture& picture) {
    for (int dot = 0; dot < 15; ++dot) {
        // Bits run from the top left, three to a row: bit 4 is column 1, row 1, so its square
        // starts at x + 2, y + 2.
        if (dots >> dot & 1) picture.Fill({x + dot % 3 * 2, y + dot / 3 * 2, 2, 2}, 0x000000);
    }
}

/// Random heights 0 to 255 on a grid, joined by slopes.
int Hills(int x, int y, int grid, std::uint32_t seed) {
    // Each corner weighs more the nearer it is. On a grid of 24 with fx = 6 and fy = 0, corners of
    // 0 and 240 give 240 * 6 / 24 = 60.
    const auto corner = [&](int dx, int dy) {
        return static_cast<int>(Hash(x / grid + dx, y / grid + dy, seed) & 0xFF);
    };
    const int fx = x % grid, fy = y % grid;
    const int top = corner(0, 0) * (grid - fx) + corner(1, 0) * fx;
    const int bottom = corner(0, 1) * (grid - fx) + corner(1, 1) * fx;
    return (top * (grid - fy) + bottom * fy) / (grid * grid);
}

}  // namespace

Picture Slide(int number, int width, int height) {
    constexpr std::uint32_t kTitleColours[] = {0x2060C0, 0xC04020, 0x20A040, 0x8040A0};
    constexpr int kTitleHeight = 48, kMargin = 16, kLetterStep = 9, kLineStep = 28, kAlphabet = 30;
    Picture slide = Picture::Filled(width, height, 0xFFFFFF);
    slide.Fill({0, 0, width, std::min(kTitleHeight, height)},
               kTitleColours[number % std::size(kTitleColours)]);
    for (int y = kTitleHeight + kMargin; y + kLineStep < height; y += kLineStep) {
        for (int x = kMargin; x + kMargin < width; x += kLetterStep) {
            const std::uint32_t letter = Hash(x, y, number) % kAlphabet;
            // Letters 0 to 5 of the 30 stay blank, like spaces between words. The shape depends on
            // the letter alone, so it looks the same wherever it occurs.
            if (letter >= kAlphabet / 5) DrawLetter(Hash(letter, 1, 1), x, y, slide);
        }
    }
    return slide;
}

Picture Photograph(const Area& window) {
    Picture photo = Picture::Filled(window.width, window.height, 0);
    for (int y = 0; y < window.height; ++y) {
        for (int x = 0; x < window.width; ++x) {
            // Hashing the position in the endless picture, not in the window, makes overlapping
            // windows agree.
            const int px = window.x + x, py = window.y + y;
            const int light =
                Hills(px, py, 24, 7) / 3 + Hills(px, py, 6, 8) / 8 + static_cast<int>(Hash(px, py, 9) % 8);
            // Each channel gets its own slow tint, with the shift as the seed. The sum is at most
            // 85 + 31 + 7 + 127 = 250, so no channel spills into the next.
            for (const int shift : {0, 8, 16})
                photo.At(x, y) |= (light + Hills(px, py, 128, shift) / 2) << shift;
        }
    }
    return photo;
}

// Nothing is clipped here, so the part must fit inside the picture at that place.
void Paste(const Picture& part, int x, int y, Picture& picture) {
    for (int row = 0; row < part.height; ++row) {
        for (int column = 0; column < part.width; ++column)
            picture.At(x + column, y + row) = part.At(column, row);
    }
}
