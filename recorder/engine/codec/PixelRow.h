#pragma once

#include <span>

#include "shared/FrameView.h"
#include "shared/Rect.h"

/// Reads pixels from (x, y) rightwards as 0xRRGGBB, whatever the picture's depth. Inline, so that a row
/// of fixed length from a 32-bit picture becomes a few vector instructions.
inline void ReadPixelRow(const FrameView& picture, int x, int y, std::span<std::uint32_t> out) {
    if (picture.depth == 32) {
        std::memcpy(out.data(), picture.Row(y) + x * sizeof(std::uint32_t), out.size_bytes());
        for (std::uint32_t& pixel : out) pixel &= 0xFFFFFF;
    } else {
        for (std::uint32_t& pixel : out) pixel = picture.Rgb(x++, y);
    }
}

/// Asks for pixels that will be read soon. The processor does not foresee a walk through a narrow box of a
/// wide picture.
inline void PrefetchPixels(const FrameView& picture, const Rect& box) {
    constexpr int kCacheLineBytes = 64;
    const Rect inside = box.Intersected({0, 0, picture.width, picture.height});
    const int rowBytes = inside.Width() * picture.BytesPerPixel();
    for (int y = inside.top; y < inside.bottom; ++y) {
        for (int at = 0; at < rowBytes; at += kCacheLineBytes)
            __builtin_prefetch(picture.At(inside.left, y) + at);
    }
}

// Sixteen bits wide, so that arithmetic on them can use the narrow vector instructions.
constexpr std::int16_t Red(std::uint32_t rgb) {
    return static_cast<std::int16_t>(rgb >> 16);
}
constexpr std::int16_t Green(std::uint32_t rgb) {
    return static_cast<std::int16_t>(rgb >> 8 & 0xFF);
}
constexpr std::int16_t Blue(std::uint32_t rgb) {
    return static_cast<std::int16_t>(rgb & 0xFF);
}
