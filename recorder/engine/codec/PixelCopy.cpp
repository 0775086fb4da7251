#include "recorder/engine/codec/PixelCopy.h"

namespace {

/// With the depth fixed at compile time, the loop has no branch left in it.
template <int kDepth, typename Visit>
void VisitPixelsOfDepth(FrameView region, Visit visit) {
    region.depth = kDepth;
    for (int y = 0; y < region.height; ++y) {
        for (int x = 0; x < region.width; ++x) visit(region.Rgb(x, y));
    }
}

template <typename Visit>
void VisitPixels(const FrameView& region, Visit visit) {
    if (region.depth == 16) return VisitPixelsOfDepth<16>(region, visit);
    if (region.depth == 24) return VisitPixelsOfDepth<24>(region, visit);
    VisitPixelsOfDepth<32>(region, visit);
}

std::size_t PixelCount(const FrameView& region) {
    return static_cast<std::size_t>(region.width) * region.height;
}

}  // namespace

void RegionToBgr24(const FrameView& region, Bytes& storage) {
    storage.resize(PixelCount(region) * 3);
    VisitPixels(region, [out = storage.data()](std::uint32_t rgb) mutable {
        for (const int shift : {0, 8, 16}) *out++ = static_cast<std::uint8_t>(rgb >> shift);
    });
}

void CopyRegionArgb(const FrameView& region, Bytes& storage) {
    storage.resize(PixelCount(region) * 4);
    VisitPixels(region, [out = storage.data()](std::uint32_t rgb) mutable {
        *out++ = 0xFF;
        for (const int shift : {16, 8, 0}) *out++ = static_cast<std::uint8_t>(rgb >> shift);
    });
}

std::size_t CountRuns(ByteView pixels) {
    std::size_t runs = 1;
    for (std::size_t at = 4; at + 4 <= pixels.size(); at += 4)
        runs += std::memcmp(&pixels[at - 4], &pixels[at], 4) != 0 ? 1 : 0;
    return runs;
}
