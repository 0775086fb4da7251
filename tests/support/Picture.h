#pragma once

#include <filesystem>

#include "shared/FrameView.h"

struct Area {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// Top-down rows of 0xRRGGBB pixels.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    static Picture Filled(int width, int height, std::uint32_t colour);
    /// From a binary PPM image; empty when it is none.
    static Picture FromPpm(ByteView ppm);

    std::uint32_t& At(int x, int y) { return pixels.at(static_cast<std::size_t>(y) * width + x); }
    std::uint32_t At(int x, int y) const { return pixels.at(static_cast<std::size_t>(y) * width + x); }
    void Fill(const Area& area, std::uint32_t colour);
    Picture Crop(const Area& area) const;
    /// The pixels whose three channels all lie within `tolerance` of the colour's.
    int Count(std::uint32_t colour, int tolerance = 0) const;
};

Picture ToPicture(const FrameView& frame);

constexpr double kIdenticalPsnr = 100;

/// Peak signal-to-noise ratio in dB: kIdenticalPsnr for equal pictures, 0 for different sizes.
double Psnr(const Picture& a, const Picture& b);
