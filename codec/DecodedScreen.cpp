/*
 * Converts blocks of luminance and chroma to 32-bit RGB and keeps them in one picture of whole
 * blocks. Draw() computes a tint per channel from the chroma, adds it to the luminance and stores
 * the rows. CopyTo() then converts the picture to the depth of the caller's frame.
 */
#include "codec/DecodedScreen.h"

namespace {

constexpr int kSide = kzs2::kBlockSize;
constexpr int kChromaSamples = kzs2::kLumaBytes / 4;
// The byte that a 32-bit picture leaves unused. Readers that take it for alpha must find the picture
// opaque.
constexpr std::uint32_t kUnusedByte = 0xFF000000;

// JFIF's factors, in 16384ths.
constexpr int kRedFromCr = 22'970;
constexpr int kGreenFromCb = -5'638;
constexpr int kGreenFromCr = -11'700;
constexpr int kBlueFromCb = 29'032;

// Adding half of 16384 before the shift rounds to the nearest integer. A Cr byte of 255 gives
// 22970 * 127 = 2917190, which adds 178 to red.
constexpr std::int16_t Scaled(int sum) {
    return static_cast<std::int16_t>((sum + (1 << 13)) >> 14);
}

/// What the chroma adds to the luminance in one channel, for each of the 4 x 4 chroma samples.
using Tint = std::array<std::int16_t, kChromaSamples>;

void AddChannel(const kzs2::Block& block, const Tint& tint, int shift, std::span<std::uint32_t> pixels) {
    std::array<std::int16_t, kzs2::kLumaBytes> spread;
    for (int y = 0; y < kSide; ++y) {
        // Each chroma sample covers 2 x 2 pixels: those at x = 2 and 3 in rows 0 and 1 all take
        // sample 1.
        for (int x = 0; x < kSide; ++x) spread[y * kSide + x] = tint[y / 2 * (kSide / 2) + x / 2];
    }
    for (int i = 0; i < kzs2::kLumaBytes; ++i) {
        const auto value = static_cast<std::int16_t>(block[i] + spread[i]);
        // The sum can leave the range of a byte, and without the clamp it would spill into the
        // neighbouring channels.
        pixels[i] |= static_cast<std::uint32_t>(std::clamp<std::int16_t>(value, 0, 255)) << shift;
    }
}

template <int kDepth>
void CopyNarrowed(const FrameView& from, const FrameView& to) {
    for (int y = 0; y < to.height; ++y) {
        // With the depths known here, the compiler makes plain loops of the views' accessors.
        const FrameView source{.top = from.Row(y), .depth = 32};
        const FrameView target{.top = to.Row(y), .depth = kDepth};
        for (int x = 0, width = to.width; x < width; ++x) target.SetRgb(x, 0, source.Rgb(x, 0));
    }
}

}  // namespace

CDecodedScreen::CDecodedScreen(int width, int height)
    : m_view(
          FrameView::Allocate(m_storage, kzs2::BlocksIn(width) * kSide, kzs2::BlocksIn(height) * kSide, 32)) {
    for (int y = 0; y < m_view.height; ++y) {
        for (int x = 0; x < m_view.width; ++x) std::memcpy(m_view.At(x, y), &kUnusedByte, sizeof kUnusedByte);
    }
}

void CDecodedScreen::Draw(Point corner, const kzs2::Block& block) {
    Tint red, green, blue;
    for (int i = 0; i < kChromaSamples; ++i) {
        // Cb and Cr alternate after the luminance, and 128 stands for no colour.
        const int cb = block[kzs2::kLumaBytes + 2 * i] - 128;
        const int cr = block[kzs2::kLumaBytes + 2 * i + 1] - 128;
        red[i] = Scaled(kRedFromCr * cr);
        green[i] = Scaled(kGreenFromCb * cb + kGreenFromCr * cr);
        blue[i] = Scaled(kBlueFromCb * cb);
    }

    std::array<std::uint32_t, kzs2::kLumaBytes> pixels;
    // AddChannel() only sets bits, so the colour bytes must start at zero.
    pixels.fill(kUnusedByte);
    AddChannel(block, red, 16, pixels);
    AddChannel(block, green, 8, pixels);
    AddChannel(block, blue, 0, pixels);
    // A block's first row is its lowest on the screen, so the rows are stored in reverse.
    for (int y = 0; y < kSide; ++y)
        std::memcpy(m_view.At(corner.x, corner.y + kSide - 1 - y), &pixels[y * kSide],
                    kSide * sizeof pixels[0]);
}

void CDecodedScreen::CopyTo(const FrameView& frame) const {
    if (frame.depth == 32) {
        frame.CopyFrom(m_view);
    } else if (frame.depth == 24) {
        CopyNarrowed<24>(m_view, frame);
    } else {
        CopyNarrowed<16>(m_view, frame);
    }
}
