#include "recorder/engine/codec/JpegBlockCoder.h"

namespace {

constexpr int kSide = kzs2::kBlockSize;
constexpr int kCentre = 128;

struct YCbCr {
    std::int16_t y;
    std::int16_t cb;
    std::int16_t cr;
};

/// Y  = (19595 R + 38470 G +  7471 B) >> 16
/// Cb = (32768 B - 11059 R - 21709 G) >> 16
/// Cr = (32768 R - 27439 G -  5329 B) >> 16
/// Taken relative to green, these give the same results with factors that fit in 16 bits.
constexpr YCbCr Convert(std::uint32_t rgb) {
    const auto red = static_cast<std::int16_t>(Green(rgb) - Red(rgb));
    const auto blue = static_cast<std::int16_t>(Green(rgb) - Blue(rgb));
    return {static_cast<std::int16_t>(Green(rgb) + ((-19595 * red + -7471 * blue) >> 16)),
            static_cast<std::int16_t>((11059 * red + -32768 * blue) >> 16),
            static_cast<std::int16_t>((-32768 * red + 5329 * blue) >> 16)};
}

/// As most blocks of a screen are.
bool IsOneColour(const BlockPixels& pixels) {
    std::uint32_t differences = 0;
    for (const std::uint32_t pixel : pixels) differences |= pixel ^ pixels[0];
    return differences == 0;
}

kzs2::Block FilledBlock(YCbCr colour) {
    kzs2::Block block;
    std::fill_n(block.begin(), kzs2::kLumaBytes, colour.y);
    for (std::size_t i = kzs2::kLumaBytes; i < block.size(); i += 2) {
        block[i] = colour.cb + kCentre;
        block[i + 1] = colour.cr + kCentre;
    }
    return block;
}

struct ClosingDifferences {
    int y;
    int cb;
};

/// By the number of pending bits. An MCU of zeros has 32 bits; these differences lengthen it as needed.
constexpr ClosingDifferences kClosing[] = {{0, 0},  {-31, -1}, {-31, 0}, {-15, 0},
                                           {-7, 0}, {-3, 0},   {-1, 0},  {0, -1}};

}  // namespace

void CJpegBlockCoder::Init(int quality) {
    SetQuality(quality);
    ResetPredictors();
}

void CJpegBlockCoder::SetQuality(int quality) {
    m_nQuality = quality;
    m_scan.SetQuality(quality, DivisorRounding::Down);
}

kzs2::Block CJpegBlockCoder::ConvertBlockAveraged(const BlockPixels& pixels) {
    if (IsOneColour(pixels)) return FilledBlock(Convert(pixels[0]));

    kzs2::Block block;
    std::array<std::int16_t, kzs2::kLumaBytes> cb, cr;
    for (int i = 0; i < kzs2::kLumaBytes; ++i) {
        const YCbCr pixel = Convert(pixels[i]);
        block[i] = static_cast<std::uint8_t>(pixel.y);
        cb[i] = pixel.cb;
        cr[i] = pixel.cr;
    }

    for (int row = 0; row < kSide; row += 2) {
        for (int column = 0; column < kSide; column += 2) {
            const int i = row * kSide + column;
            const auto average = [i](const auto& plane) {
                return ((plane[i] + plane[i + 1] + plane[i + kSide] + plane[i + kSide + 1]) >> 2) + kCentre;
            };
            block[kzs2::kLumaBytes + row / 2 * kSide + column] = average(cb);
            block[kzs2::kLumaBytes + row / 2 * kSide + column + 1] = average(cr);
        }
    }
    return block;
}

JpegMcu CJpegBlockCoder::ConvertMacroblock(const MacroblockPixels& pixels) {
    JpegMcu mcu;
    for (int quarter = 0; quarter < CMacroblock::kMostBlocks; ++quarter) {
        const std::uint32_t* from = &pixels[(quarter / 2 * kzs2::kMacroblockSize + quarter % 2) * kSide];
        for (int y = 0; y < kSide; ++y, from += kzs2::kMacroblockSize) {
            for (int x = 0; x < kSide; ++x) mcu[quarter][y * kSide + x] = Convert(from[x]).y - kCentre;
        }
    }
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const YCbCr topLeft = Convert(pixels[2 * (y * kzs2::kMacroblockSize + x)]);
            mcu[kMcuCb][y * kSide + x] = topLeft.cb;
            mcu[kMcuCr][y * kSide + x] = topLeft.cr;
        }
    }
    return mcu;
}

void CJpegBlockCoder::EncodeMcuBlocks(const McuBlocks& blocks) {
    JpegMcu mcu;
    for (std::size_t i = 0; i < mcu.size(); ++i)
        std::ranges::transform(blocks[i], mcu[i].begin(), [](int sample) { return sample - kCentre; });
    m_scan.EncodeMcu(mcu);
}

void CJpegBlockCoder::EncodeMcu(const MacroblockPixels& pixels) {
    JpegMcu mcu = ConvertMacroblock(pixels);
    m_scan.EncodeMcu(mcu);
}

void CJpegBlockCoder::Finish() {
    const ClosingDifferences closing = kClosing[m_scan.PendingBits()];
    for (const int difference : {closing.y, 0, 0, 0}) m_scan.EncodeFlatBlock(JpegComponent::Y, difference);
    m_scan.EncodeFlatBlock(JpegComponent::Cb, closing.cb);
    m_scan.EncodeFlatBlock(JpegComponent::Cr, 0);
}
