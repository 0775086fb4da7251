#pragma once

// Things that screens show, made up from a seed.

#include "shared/FrameView.h"
#include "tests/support/Picture.h"

constexpr std::uint32_t kPaper = 0xFFFFFF;

inline Area Whole(const Picture& picture) {
    return {0, 0, picture.width, picture.height};
}

inline FrameView ViewOf(Picture& picture) {
    return {reinterpret_cast<std::uint8_t*>(picture.pixels.data()), picture.width * 4, picture.width,
            picture.height};
}

/// Black letters of a small alphabet on paper.
void PaintText(Picture& picture, const Area& area, int seed);
/// The camera pans as `time` goes by.
void PaintPhoto(Picture& picture, const Area& area, int time);
/// Each pixel any of the palette's colours, or any colour at all without one.
void PaintNoise(Picture& picture, const Area& area, unsigned seed,
                std::span<const std::uint32_t> palette = {});

/// Like Psnr(), of the brightness alone: 4:2:0 cannot hold the colours of noise.
double BrightnessPsnr(const Picture& a, const Picture& b);
