/*
 * Converts boxes of a frame to planar 4:2:0, two rows at a time: every pixel gives a brightness
 * sample, every 2 x 2 pixels share one U and one V.
 */
#include "recorder/engine/codec/I420Picture.h"

#include <algorithm>

#include "recorder/engine/codec/PixelRow.h"

namespace {

constexpr std::uint8_t kGrey = 128;

using Pixels = std::span<const std::uint32_t>;

void ConvertLuma(Pixels row, std::uint8_t* __restrict out) {
    for (const std::uint32_t pixel : row) {
        // The weights add up to 220, so white gives 56100, which still fits 16 bits, and ends as
        // 219 + 16 = 235.
        const auto sum = static_cast<std::uint16_t>(66 * Red(pixel) + 129 * Green(pixel) + 25 * Blue(pixel));
        *out++ = static_cast<std::uint8_t>((sum >> 8) + 16);
    }
}

void ConvertChroma(Pixels upper, Pixels lower, std::uint8_t* __restrict u, std::uint8_t* __restrict v) {
    for (std::size_t i = 0; i < upper.size() / 2; ++i) {
        // Red and blue are added in one word: four times 255 is 1020, ten bits, so blue never
        // carries into red at bit 16.
        const auto sum = [&](std::uint32_t mask) {
            return (upper[2 * i] & mask) + (upper[2 * i + 1] & mask) + (lower[2 * i] & mask) +
                   (lower[2 * i + 1] & mask);
        };
        const std::uint32_t redAndBlue = sum(0xFF00FF);
        const auto red = static_cast<std::int16_t>(redAndBlue >> 16);
        const auto green = static_cast<std::int16_t>(sum(0x00FF00) >> 8);
        const auto blue = static_cast<std::int16_t>(redAndBlue);
        // The shift by 10 divides by 256 for the weights and by 4 for the pixels. The weights
        // cancel out, so any grey gives 128.
        u[i] = static_cast<std::uint8_t>(((112 * blue - 74 * green - 38 * red) >> 10) + 128);
        v[i] = static_cast<std::uint8_t>(((112 * red - 94 * green - 18 * blue) >> 10) + 128);
    }
}

}  // namespace

CI420Picture::CI420Picture(int width, int height)
    : m_width(width), m_height(height), m_samples(static_cast<std::size_t>(width) * height * 3 / 2, kGrey) {}

void CI420Picture::FillGrey() {
    std::ranges::fill(m_samples, kGrey);
}

// The box needs even edges and must lie inside both pictures, since rows and columns are taken in
// pairs without a check.
void CI420Picture::ConvertFrom(const FrameView& picture, const Rect& box) {
    std::vector<std::uint32_t> upper(box.Width());
    std::vector<std::uint32_t> lower(box.Width());
    for (int y = box.top; y < box.bottom; y += 2) {
        ReadPixelRow(picture, box.left, y, upper);
        ReadPixelRow(picture, box.left, y + 1, lower);
        ConvertLuma(upper, Row(Y, y) + box.left);
        ConvertLuma(lower, Row(Y, y + 1) + box.left);
        ConvertChroma(upper, lower, Row(U, y / 2) + box.left / 2, Row(V, y / 2) + box.left / 2);
    }
}
