#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "shared/Bytes.h"
#include "shared/Rect.h"

/// Pixels that somebody else owns. Row 0 is the top row of the picture whatever the order in
/// memory: a bottom-up picture has a negative stride.
struct FrameView {
    std::uint8_t* top = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
    /// 32: blue, green, red and a byte without meaning. 24: blue, green, red. 16: 5-5-5, red highest.
    int depth = 32;

    /// A top-down picture whose rows are padded to four bytes; `storage` is sized and zeroed for it.
    static FrameView Allocate(Bytes& storage, int width, int height, int depth) {
        const std::ptrdiff_t stride = (width * depth + 31) / 32 * 4;
        storage.assign(static_cast<std::size_t>(stride * height), 0);
        return {storage.data(), stride, width, height, depth};
    }

    int BytesPerPixel() const { return depth / 8; }
    std::size_t RowBytes() const { return static_cast<std::size_t>(width) * BytesPerPixel(); }
    std::uint8_t* Row(int y) const { return top + y * stride; }
    std::uint8_t* At(int x, int y) const { return Row(y) + x * BytesPerPixel(); }

    FrameView Flipped() const { return {Row(height - 1), -stride, width, height, depth}; }
    FrameView Part(const Rect& box) const {
        return {At(box.left, box.top), stride, box.Width(), box.Height(), depth};
    }

    /// From a picture of the same size and depth.
    void CopyFrom(const FrameView& source) const {
        for (int y = 0; y < height; ++y) std::memcpy(Row(y), source.Row(y), RowBytes());
    }

    /// One pixel as 0xRRGGBB.
    std::uint32_t Rgb(int x, int y) const {
        const std::uint8_t* pixel = At(x, y);
        const std::uint32_t low = pixel[0] | pixel[1] << 8;
        if (depth != 16) return low | pixel[2] << 16;
        return (low & 0x7C00) << 9 | (low & 0x03E0) << 6 | (low & 0x001F) << 3;
    }

    void SetRgb(int x, int y, std::uint32_t rgb) const {
        if (depth == 16) rgb = (rgb >> 9 & 0x7C00) | (rgb >> 6 & 0x03E0) | (rgb >> 3 & 0x001F);
        std::uint8_t* pixel = At(x, y);
        pixel[0] = static_cast<std::uint8_t>(rgb);
        pixel[1] = static_cast<std::uint8_t>(rgb >> 8);
        if (depth != 16) pixel[2] = static_cast<std::uint8_t>(rgb >> 16);
    }
};
