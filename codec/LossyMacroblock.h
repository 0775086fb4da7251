#pragma once

#include <cstring>

#include "shared/Kzs2Format.h"

/// 16 x 16 samples at 4:2:0 that somebody else owns. JPEG and H.264 both deliver them upside down.
struct LossyMacroblock {
    const std::uint8_t* luma = nullptr;
    const std::uint8_t* cb = nullptr;
    const std::uint8_t* cr = nullptr;
    std::ptrdiff_t lumaStride = 0;
    std::ptrdiff_t chromaStride = 0;

    /// The macroblock's sub-block of that number, whatever its place on the screen.
    kzs2::Block SubBlock(int number) const {
        constexpr int kSize = kzs2::kBlockSize;
        const int left = number % 2 * kSize;
        const int top = number < 2 ? kSize : 0;

        kzs2::Block block;
        std::uint8_t* out = block.data();
        for (int y = top; y < top + kSize; ++y, out += kSize)
            std::memcpy(out, luma + y * lumaStride + left, kSize);
        for (int y = top / 2; y < (top + kSize) / 2; ++y) {
            for (int x = left / 2; x < (left + kSize) / 2; ++x) {
                *out++ = cb[y * chromaStride + x];
                *out++ = cr[y * chromaStride + x];
            }
        }
        return block;
    }
};
